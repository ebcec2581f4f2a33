// The notes pane in a real window: a user clicks a topic, types "Hello ",
// Ctrl+B, "World", inserts a picture from the notes toolbar, saves at once
// and reopens the map; the pane shows the bold word and the picture, and the
// topic its notes marker and hint. The screenshots land in the test output.
#include "DiagramTestSupport.h"

#include "CVNotesCodec.h"
#include "FDiagram.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBRichEdit.h"
#include "ORBSDIManager.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

namespace {

QPoint Centre(TfrmDiagram *w, TORBGraphicNode *topic)
{
    return TfrmDiagram::BoxOf(topic->Frame())
        ->SheetToClient(QPoint(topic->Left() + topic->Width() / 2, topic->Top() + topic->Height() / 2));
}

int Pictures(const QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            n += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    return n;
}

// Where a photograph named name goes: the test output.
QString OutputFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Saves w into file at once (the notes committed first, as a save does),
// closes it and opens the file again: the window that shows it.
TfrmDiagram *SaveCloseAndReopen(TfrmDiagram *w, const QString &file)
{
    w->CommitNotes();
    w->MapManager()->FileName = file;
    w->MapManager()->DoSave();
    w->SetIsChanged(false);
    delete w;
    Spin(50);
    DMUI->OpenDocFile(file, oftCorvanta, false);
    Spin(200);
    return qobject_cast<TfrmDiagram *>(ORBSDIManager->GetItem(ORBSDIManager->Count() - 1));
}

} // namespace

TEST_F(EditorTest, NotesTypedWithABoldWordAndAPictureComeBackAfterReopening)
{
    TfrmMain *mainWindow = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    Spin(200);
    TfrmDiagram *w = Windows().first();
    TORBGraphicNode *topic = w->CurrentFrame()->GetItem(0);
    QWidget *sheet = w->CurrentBox()->viewport();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, Centre(w, topic));
    Spin(50);
    ASSERT_EQ(w->NotesNode(), topic);

    QTest::mouseClick(w->edtMemo->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClicks(w->edtMemo, QStringLiteral("Hello "));
    QTest::keyClick(w->edtMemo, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(w->edtMemo, QStringLiteral("World "));
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xD0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    prompt.fileAnswers.enqueue(WriteFile(QStringLiteral("blue.png"), png));
    QWidget *button = w->tb->widgetForAction(DMUI->actInsertPic);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    Spin(100);
    EXPECT_TRUE(w->IsChanged());

    EXPECT_TRUE(w->pnlRemarks->grab().save(OutputFile(QStringLiteral("notes-pane-typed.png"))));

    // Saved at once, without clicking elsewhere: the commit step runs first.
    TfrmDiagram *r = SaveCloseAndReopen(w, folder.File(QStringLiteral("hello.cv")));
    ASSERT_EQ(r, Windows().last());
    TORBGraphicNode *again = r->CurrentFrame()->GetItem(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Hint(), QStringLiteral("Hello World "));
    auto *control = dynamic_cast<TORBChildNode *>(again);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsDescription()) << "the notes marker";
    QTest::mouseClick(r->CurrentBox()->viewport(), Qt::LeftButton, {}, Centre(r, again));
    Spin(100);
    QTextDocument *doc = r->edtMemo->document();
    EXPECT_EQ(TCVNotesCodec::PlainText(doc), QStringLiteral("Hello World "));
    EXPECT_EQ(doc->find(QStringLiteral("World")).charFormat().fontWeight(), int(QFont::Bold));
    EXPECT_LT(doc->find(QStringLiteral("Hello")).charFormat().fontWeight(), int(QFont::DemiBold));
    EXPECT_EQ(Pictures(doc), 1);
    EXPECT_FALSE(r->IsChanged());

    const QImage pane = r->pnlRemarks->grab().toImage();
    EXPECT_TRUE(pane.save(OutputFile(QStringLiteral("notes-pane-reopened.png"))));
    // The picture is drawn: its blue stands somewhere in the editor.
    const QImage editor = r->edtMemo->viewport()->grab().toImage();
    int blue = 0;
    for (int y = 0; y < editor.height(); y += 2)
        for (int x = 0; x < editor.width(); x += 2)
            blue += editor.pixelColor(x, y) == QColor(0x30, 0x90, 0xD0) ? 1 : 0;
    EXPECT_GT(blue, 50);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(OutputFile(QStringLiteral("notes-window.png"))));
}

// A picture in the notes resized by its corner handle: the handles show
// around the selected picture, the drag halves it, and after saving and
// reopening the map it shows at that size with the same pixels.
TEST_F(EditorTest, APictureResizedByItsHandleKeepsItsSizeAfterReopening)
{
    TfrmMain *mainWindow = CreateMain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    Spin(200);
    TfrmDiagram *w = Windows().first();
    TORBGraphicNode *topic = w->CurrentFrame()->GetItem(0);
    QTest::mouseClick(w->CurrentBox()->viewport(), Qt::LeftButton, {}, Centre(w, topic));
    Spin(50);
    QTest::mouseClick(w->edtMemo->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClicks(w->edtMemo, QStringLiteral("Resized: "));
    QImage image(160, 80, QImage::Format_RGB32);
    image.fill(QColor(0xD0, 0x60, 0x30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    prompt.fileAnswers.enqueue(WriteFile(QStringLiteral("orange.png"), png));
    QTest::mouseClick(w->tb->widgetForAction(DMUI->actInsertPic), Qt::LeftButton);
    Spin(100);

    TORBRichEdit *edit = w->edtMemo;
    const int position = int(edit->document()->toPlainText().indexOf(QChar(QChar::ObjectReplacementCharacter)));
    ASSERT_GE(position, 0);
    const QRect rect = edit->ObjectRect(position).toRect();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, rect.center());
    Spin(50);
    ASSERT_EQ(edit->SelectedObject(), position);
    const QPoint corner = rect.bottomRight() + QPoint(1, 1);
    ASSERT_EQ(edit->HandleAt(corner), 4);
    QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(edit->viewport(), corner - QPoint(40, 20));
    QTest::mouseMove(edit->viewport(), corner - QPoint(80, 40));
    QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, corner - QPoint(80, 40));
    Spin(100);
    const QRectF resized = edit->ObjectRect(position);
    EXPECT_EQ(resized.size(), QSizeF(80, 40));
    EXPECT_TRUE(w->pnlRemarks->grab().save(OutputFile(QStringLiteral("notes-picture-resized.png"))));

    TfrmDiagram *r = SaveCloseAndReopen(w, folder.File(QStringLiteral("resized.cv")));
    ASSERT_EQ(r, Windows().last());
    QTest::mouseClick(r->CurrentBox()->viewport(), Qt::LeftButton, {}, Centre(r, r->CurrentFrame()->GetItem(0)));
    Spin(100);
    EXPECT_EQ(r->edtMemo->ObjectRect(position).size(), QSizeF(80, 40));
    EXPECT_FALSE(r->IsChanged());
    // Drawn at that size: as many orange pixels as 80 x 40 has.
    const QImage editor = r->edtMemo->viewport()->grab().toImage();
    int orange = 0;
    for (int y = 0; y < editor.height(); ++y)
        for (int x = 0; x < editor.width(); ++x)
            orange += editor.pixelColor(x, y) == QColor(0xD0, 0x60, 0x30) ? 1 : 0;
    EXPECT_NEAR(orange, 80 * 40, 80 + 40);
    EXPECT_TRUE(r->pnlRemarks->grab().save(OutputFile(QStringLiteral("notes-picture-reopened.png"))));
}
