// The application object's default exception handler, its ownership list,
// and the prompt layer that tests answer.
#include "CVApplication.h"
#include "CVError.h"
#include "CVOwnership.h"
#include "CVPrompt.h"
#include "CVScriptedPrompt.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An event type from the user range, used only to make a ThrowingObject throw while Qt is
// delivering the event.
const QEvent::Type kThrowEvent = QEvent::Type(QEvent::User + 17);

class ThrowingObject : public QObject
{
public:
    explicit ThrowingObject(std::function<void()> thrower) : m_thrower(std::move(thrower)) {}
    // Runs the thrower inside event delivery, so the exception leaves through Qt's notify path,
    // where the application object's default handler can catch it. Other events go to QObject as
    // usual.
    bool event(QEvent *e) override
    {
        if (e->type() == kThrowEvent)
            m_thrower();
        return QObject::event(e);
    }

private:
    std::function<void()> m_thrower;
};

} // namespace

TEST(DefaultHandler, ShowsEscapingErrorsAndKeepsRunning)
{
    // The scripted prompt records each exception the default handler would show instead of opening
    // a box. It is created first, so it is in place before any event throws.
    CVScriptedPrompt prompt;
    ThrowingObject own([] { throw CVError(QStringLiteral("INI配置插件文件不存在")); });
    ThrowingObject std([] { throw std::runtime_error("disk full"); });
    QEvent e1(kThrowEvent), e2(kThrowEvent);
    // sendEvent returns false because the throwing event was never handled. The test expects the
    // call to return normally instead of letting the exception escape.
    EXPECT_FALSE(QCoreApplication::sendEvent(&own, &e1));
    EXPECT_FALSE(QCoreApplication::sendEvent(&std, &e2));

    // Posted events reach the handler through the event loop as well.
    QCoreApplication::postEvent(&own, new QEvent(kThrowEvent));
    QCoreApplication::processEvents();

    // The order follows delivery: first the two sent events, then the posted one once
    // processEvents delivered it.
    EXPECT_EQ(prompt.exceptions(), QStringList({"INI配置插件文件不存在", "disk full",
                                                "INI配置插件文件不存在"}));

    // HandleException can also be called directly, and a conversion error is recorded with its
    // message like the others.
    CVApplication::HandleException(CVConvertError(QStringLiteral("“abc”不是有效的整数值")));
    EXPECT_EQ(prompt.exceptions().last(), QStringLiteral("“abc”不是有效的整数值"));
}

TEST(Ownership, DestroysNewestFirstAndForgetsObjectsDestroyedElsewhere)
{
    // Names are appended through each object's destroyed signal, so the list shows destruction
    // order.
    QStringList destroyed;
    auto make = [&](const QString &name) {
        auto *obj = new QObject;
        obj->setObjectName(name);
        QObject::connect(obj, &QObject::destroyed, [&destroyed, name] { destroyed << name; });
        CVOwnership::Add(obj);
        return obj;
    };
    // Creation order is the list order: main, editor, closed, doc, child, owner.
    QObject *mainWindow = make(QStringLiteral("main"));
    QObject *editorModule = make(QStringLiteral("editor"));
    QObject *closedDoc = make(QStringLiteral("closed"));
    QObject *doc = make(QStringLiteral("doc"));
    // A newer object owns an older one: the owner's destruction takes the
    // older one along, which must not be destroyed a second time.
    QObject *child = make(QStringLiteral("child"));
    QObject *owner = make(QStringLiteral("owner"));
    // child now belongs to owner, so deleting owner deletes child through Qt's parent and child
    // ownership.
    child->setParent(owner);
    CVOwnership::Add(mainWindow); // again: keeps its place

    // An object deleted outside the list drops out of it; the expected list no longer holds
    // closed.
    delete closedDoc;
    EXPECT_EQ(CVOwnership::Items(), QList<QObject *>({mainWindow, editorModule, doc, child, owner}));

    destroyed.clear();
    // Reverse order of addition. owner goes first and its destruction takes child along, so child
    // is recorded once, right after owner. Then come doc, editor and main.
    CVOwnership::DestroyAll();
    EXPECT_EQ(destroyed, QStringList({"owner", "child", "doc", "editor", "main"}));
    EXPECT_TRUE(CVOwnership::Items().isEmpty());
}

TEST(Prompt, HandlerAnswersAndRecordsEveryPrompt)
{
    {
        // Each answer list is consumed in order by the prompts of its kind. A prompt whose list is
        // empty gets the cancel-like answers checked below.
        CVScriptedPrompt prompt;
        prompt.messageAnswers << CVPrompt::IDYES;
        prompt.fileAnswers << QStringLiteral("/tmp/a.cv");
        prompt.colorAnswers << CVColors::clRed;
        // A dialog answer receives the dialog itself, so it can fill it in as a user would. It
        // returns the result code that Exec should give.
        prompt.dialogAnswers << [](QDialog *d) {
            d->setObjectName(QStringLiteral("filled"));
            return int(QDialog::Accepted);
        };

        EXPECT_EQ(CVPrompt::MessageBox(nullptr, QStringLiteral("保存修改吗？"), QStringLiteral("提示"),
                                       CVPrompt::MB_YESNOCANCEL, CVPrompt::MB_ICONQUESTION),
                  CVPrompt::IDYES);
        // Unscripted: answered as if the box were closed.
        EXPECT_EQ(CVPrompt::MessageBox(nullptr, QStringLiteral("a"), {}, CVPrompt::MB_YESNO), CVPrompt::IDNO);
        EXPECT_EQ(CVPrompt::MessageBox(nullptr, QStringLiteral("b"), {}, CVPrompt::MB_OKCANCEL), CVPrompt::IDCANCEL);
        // With only an OK button the unscripted answer is IDOK.
        EXPECT_EQ(CVPrompt::MessageBox(nullptr, QStringLiteral("c"), {}), CVPrompt::IDOK);
        EXPECT_EQ(CVPrompt::GetOpenFileName(nullptr, QStringLiteral("打开"), {}, QStringLiteral("*.cv")),
                  QStringLiteral("/tmp/a.cv"));
        // The one file answer was taken by the open dialog, so the save dialog finds none and
        // returns an empty string.
        EXPECT_EQ(CVPrompt::GetSaveFileName(nullptr, QStringLiteral("保存"), {}, {}), QString());
        TColor color = CVColors::clBlack;
        EXPECT_TRUE(CVPrompt::GetColor(nullptr, color));
        EXPECT_EQ(color, CVColors::clRed);
        QFont font;
        // No font answer was scripted, so GetFont reports a cancel.
        EXPECT_FALSE(CVPrompt::GetFont(nullptr, font));
        QDialog dialog;
        EXPECT_EQ(CVPrompt::Exec(&dialog), int(QDialog::Accepted));
        EXPECT_EQ(dialog.objectName(), QStringLiteral("filled"));
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

        // Nine requests in call order: four message boxes, then open, save, color, font and the
        // dialog.
        ASSERT_EQ(prompt.requests.size(), 9);
        EXPECT_EQ(prompt.requests.at(0).caption, QStringLiteral("提示"));
        EXPECT_EQ(prompt.requests.at(0).buttons, int(CVPrompt::MB_YESNOCANCEL));
        EXPECT_EQ(prompt.messages(), QStringList({"保存修改吗？", "a", "b", "c"}));
    }
    EXPECT_EQ(CVPrompt::Handler(), nullptr); // restored when the handler goes
}

TEST(Prompt, ClassLibraryFiltersBecomeQtFilters)
{
    // A class-library filter alternates description and patterns, separated by '|'. The first
    // description already names its patterns in parentheses and is kept as it stands. The second
    // gets " (*.*)" appended, and the entries are joined by ';;'.
    EXPECT_EQ(CVPrompt::ToQtFilter(QStringLiteral("Corvanta文件(*.cv)|*.cv|所有文件|*.*")),
              QStringLiteral("Corvanta文件(*.cv);;所有文件 (*.*)"));
    // ';' between patterns becomes a space inside the parentheses.
    EXPECT_EQ(CVPrompt::ToQtFilter(QStringLiteral("图片|*.png;*.jpg")), QStringLiteral("图片 (*.png *.jpg)"));
    // A string already in Qt's form, with no '|', passes through unchanged.
    EXPECT_EQ(CVPrompt::ToQtFilter(QStringLiteral("Maps (*.cv);;All (*)")), QStringLiteral("Maps (*.cv);;All (*)"));
    // An entry described by its own patterns shows them once, not "*.cv (*.cv)".
    EXPECT_EQ(CVPrompt::ToQtFilter(QStringLiteral("*.cv|*.cv")), QStringLiteral("*.cv"));
    // Several patterns serving as their own description collapse the same way, with ';' turned
    // into spaces.
    EXPECT_EQ(CVPrompt::ToQtFilter(QStringLiteral("*.png;*.jpg|*.png;*.jpg|全部|*")),
              QStringLiteral("*.png *.jpg;;全部 (*)"));
    // Entry 0 names *.cv, so the result is "cv" and the fallback "x" is ignored.
    EXPECT_EQ(CVPrompt::SaveSuffixOf(QStringLiteral("*.cv|*.cv"), 0, QStringLiteral("x")), QStringLiteral("cv"));
}

TEST(Prompt, SaveDialogsCompleteTypedNamesWithTheChosenEntrysSuffix)
{
    // Three entries, numbered 0 to 2 in the order they appear.
    const QString pictures = QStringLiteral("Png文件|*.png|Jpg文件|*.jpg|Bmp文件|*.bmp");
    EXPECT_EQ(CVPrompt::SaveSuffixOf(pictures, 1, QStringLiteral("png")), QStringLiteral("jpg"));
    // There is no entry 7, so the fallback suffix is returned.
    EXPECT_EQ(CVPrompt::SaveSuffixOf(pictures, 7, QStringLiteral("png")), QStringLiteral("png"));
    // "*.*" names no single suffix, so the fallback is used.
    EXPECT_EQ(CVPrompt::SaveSuffixOf(QStringLiteral("所有文件|*.*"), 0, QStringLiteral("cv")), QStringLiteral("cv"));
    // An empty default suffix gives an empty result, even though entry 0 names png.
    EXPECT_EQ(CVPrompt::SaveSuffixOf(pictures, 0, QString()), QString());
    // The dot in the folder name "/d.x" does not count; only the last path part is looked at.
    EXPECT_EQ(CVPrompt::WithDefaultSuffix(QStringLiteral("/d.x/map"), QStringLiteral("cv")), QStringLiteral("/d.x/map.cv"));
    // A name that already has a suffix keeps it, even a different one.
    EXPECT_EQ(CVPrompt::WithDefaultSuffix(QStringLiteral("/d/map.txt"), QStringLiteral("cv")), QStringLiteral("/d/map.txt"));

    CVScriptedPrompt prompt;
    prompt.fileAnswers << QStringLiteral("/tmp/a") << QStringLiteral("/tmp/b.PNG") << QString();
    // Each filter answer is the entry picked in the matching file answer: entry 2 for "/tmp/a",
    // entry 1 for "/tmp/b.PNG".
    prompt.filterAnswers << 2 << 1 << 0;
    int entry = 0;
    // "/tmp/a" was typed with entry 2 chosen, so the bmp suffix of that entry is appended and 2 is
    // written back through entry.
    EXPECT_EQ(CVPrompt::GetSaveFileName(nullptr, QStringLiteral("导出"), QStringLiteral("/tmp/x"), pictures,
                                        QStringLiteral("png"), &entry),
              QStringLiteral("/tmp/a.bmp"));
    EXPECT_EQ(entry, 2);
    // "/tmp/b.PNG" already has a suffix, so it is kept as typed, uppercase included.
    EXPECT_EQ(CVPrompt::GetSaveFileName(nullptr, QStringLiteral("导出"), {}, pictures, QStringLiteral("png"), &entry),
              QStringLiteral("/tmp/b.PNG"));
    EXPECT_EQ(entry, 1);
    // Cancelled: the entry stays as it was.
    EXPECT_EQ(CVPrompt::GetSaveFileName(nullptr, QStringLiteral("导出"), {}, pictures, QStringLiteral("png"), &entry),
              QString());
    EXPECT_EQ(entry, 1);
    ASSERT_EQ(prompt.requests.size(), 3);
    EXPECT_EQ(prompt.requests.at(0).suffix, QStringLiteral("png"));
    EXPECT_EQ(prompt.requests.at(0).caption, QStringLiteral("/tmp/x"));
    // The second call starts on entry 2, the value that the first call left in entry.
    EXPECT_EQ(prompt.requests.at(1).filterIndex, 2);
}
