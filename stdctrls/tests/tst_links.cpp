/*
 * Tests how a topic follows its link: web addresses and files go to the desktop opener, programs
 * only after the user agrees, and topic links reveal, select and centre their target on its own
 * sheet. UrlRecorder collects what would be opened, CVScriptedPrompt answers and records the
 * questions and messages raised, and ViewRecorder collects what a sheet asks of its views. Cases
 * that must open nothing are checked by an empty recorder and no prompt.
 */
#include "StdTestSupport.h"

#include "CVScriptedPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A view that remembers what the sheet asked of it.
class ViewRecorder : public TCVSheetListener
{
public:
    void SheetCenterOn(TORBGraphicFrame *, const QRect &r) override { Centred << r; }
    void SheetFocusRequest(TORBGraphicFrame *) override { ++Focus; }
    QList<QRect> Centred;
    int Focus = 0;
};

} // namespace

TEST(HyperLink, WebAddressesAndFilesOpenThroughTheDesktopExecutablesOnlyAfterAsking)
{
    // javascript is among the recorded schemes, so an empty result for it below means the topic
    // refused it.
    UrlRecorder desktop({"http", "https", "file", "javascript"});
    CVScriptedPrompt prompt;
    QTemporaryDir dir;
    // Writes a short script and adds the given permissions; only run.sh gets the owner's execute
    // bit, which makes it a program.
    auto makeFile = [&](const QString &name, QFile::Permissions extra) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | extra);
        return f.fileName();
    };
    const QString document = makeFile(QStringLiteral("计划.txt"), {});
    const QString program = makeFile(QStringLiteral("run.sh"), QFile::ExeOwner);

    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 100, 100);
    TORBChildNode *n = AddTopic(root, "link", 300, 100);
    // Each case gives a link kind, a link, and what the desktop should get: the trimmed address, a
    // file URL for the document, or nothing for a script address, a missing file, a blank link or
    // kind 3.
    const struct
    {
        TORBLinkType type;
        QString link;
        QString opened;
    } cases[] = {
        {nlURL, QStringLiteral("  https://example.com/a?b=1 "), QStringLiteral("https://example.com/a?b=1")},
        {nlFile, document, QUrl::fromLocalFile(document).toString()},
        {nlURL, QStringLiteral("javascript:alert(1)"), QString()},
        {nlFile, dir.filePath(QStringLiteral("missing.txt")), QString()},
        {nlURL, QStringLiteral("   "), QString()},
        {TORBLinkType(3), QStringLiteral("https://example.com"), QString()}, // a damaged kind
    };
    for (const auto &c : cases) {
        desktop.opened.clear();
        n->SetLinkType(c.type);
        n->SetLink(c.link);
        n->OpenLink();
        EXPECT_EQ(desktop.opened, c.opened.isEmpty() ? QStringList() : QStringList(c.opened))
                << qPrintable(c.link);
    }
    EXPECT_TRUE(prompt.requests.isEmpty());

    // A program runs only when the user agrees.
    desktop.opened.clear();
    n->SetLinkType(nlFile);
    n->SetLink(program);
    // The first try, with no answer queued, shows one message and opens nothing; after IDYES is
    // queued the second try opens the program's file URL.
    n->OpenLink();
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(prompt.messages().size(), 1);
    prompt.messageAnswers << CVPrompt::IDYES;
    n->OpenLink();
    EXPECT_EQ(desktop.opened, QStringList(QUrl::fromLocalFile(program).toString()));

    // A click on the hot marker follows the link too.
    desktop.opened.clear();
    n->SetLinkType(nlURL);
    n->SetLink(QStringLiteral("http://example.com/"));
    const QPoint over = n->LinkIcon().Rect().topLeft() + QPoint(2, 2);
    // Hovering makes the marker hot, so the click follows the link and selects nothing.
    n->MouseMove(0, over.x(), over.y());
    n->Click();
    EXPECT_EQ(desktop.opened, QStringList(QStringLiteral("http://example.com/")));
    EXPECT_EQ(frame.SelNode(), nullptr);
}

TEST(HyperLink, AWebAddressNoBrowserCanOpenIsShownToTheUserToCopy)
{
    // No opener on the path and none named: no browser can be started.
    QTemporaryDir emptyPath;
    // The old values are kept and put back right after OpenLink, before any assertion can end the
    // test.
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    qputenv("PATH", emptyPath.path().toUtf8());
    qunsetenv("BROWSER");
    CVScriptedPrompt prompt;

    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 100, 100);
    TORBChildNode *n = AddTopic(root, "link", 300, 100);
    n->SetLinkType(nlURL);
    n->SetLink(QStringLiteral(" https://example.com/plan "));
    n->OpenLink();
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);

    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().contains(QStringLiteral("https://example.com/plan")))
        << prompt.messages().first().toStdString();
}

TEST(HyperLink, TopicLinkRevealsSelectsAndCentresTargetOnAnotherSheet)
{
    TORBFrameEx first, second;
    first.Caption = QStringLiteral("Plan");
    second.Caption = QStringLiteral("Budget");
    EventLog firstLog(first), secondLog(second);
    ViewRecorder firstView, secondView;
    first.AddListener(&firstView);
    second.AddListener(&secondView);

    TORBMainNode *root = AddMain(first, "Ro", 100, 100);
    TORBChildNode *source = AddTopic(root, "source", 300, 100);
    TORBMainNode *root2 = AddMain(second, "Ro", 600, 600);
    TORBChildNode *parent = AddTopic(root2, "parent", 800, 600);
    TORBChildNode *target = AddTopic(parent, "target", 1000, 700);
    TORBChildNode *sibling = AddTopic(root2, "other", 800, 800);
    // The target is under a collapsed parent and another topic is selected, so following the link
    // must open the branch and move the selection.
    parent->SetExpanded(false);
    second.SetSelNode(sibling);
    ASSERT_FALSE(target->Visible());

    source->SetLinkType(nlNode);
    source->SetLink(target->Identifier());
    EXPECT_EQ(source->LinkTarget(), target);

    // The balloon names the target's sheet and text.
    const QPoint over = source->LinkIcon().Rect().topLeft() + QPoint(2, 2);
    source->MouseMove(0, over.x(), over.y());
    EXPECT_EQ(first.BalloonHint().Title, QStringLiteral("节点定位链接"));
    // The description is built from the target sheet's caption and the target's text.
    EXPECT_EQ(first.BalloonHint().Description, QStringLiteral("位置: Budget\\...\\target"));

    firstLog.Take();
    secondLog.Take();
    // The second sheet logs, in order: it becomes active, other and parent change as the branch
    // opens, the old selection is dropped, then target is clicked.
    source->Click();
    // The sheet comes forward, the branch opens (the sibling below makes
    // room), and the target becomes the one selected topic.
    EXPECT_EQ(secondLog.Take(), (QStringList{"active:Budget", "changed:other", "changed:parent",
                                             "deactivate:other", "click:target"}));
    EXPECT_TRUE(parent->Expanded());
    EXPECT_TRUE(target->Visible());
    EXPECT_EQ(second.SelNode(), target);
    EXPECT_EQ(second.SelList(), QList<TORBGraphicNode *>{target});
    // The second view is asked once to centre on the target's bounds and once for focus.
    EXPECT_EQ(secondView.Centred, QList<QRect>{target->BoundsRect()});
    EXPECT_EQ(secondView.Focus, 1);
    EXPECT_EQ(first.SelNode(), nullptr) << "the linking topic is not selected";
    EXPECT_TRUE(firstView.Centred.isEmpty());
    // The views are stack objects destroyed before the sheets, so they are removed from them
    // first.
    first.RemoveListener(&firstView);
    second.RemoveListener(&secondView);
}

TEST(HyperLink, TopicLinkStopsAtATargetStillHiddenOrGone)
{
    TORBFrameEx sheet;
    sheet.Caption = QStringLiteral("Plan");
    EventLog log(sheet);
    ViewRecorder view;
    sheet.AddListener(&view);
    TORBMainNode *root = AddMain(sheet, "Ro", 100, 100);
    TORBChildNode *source = AddTopic(root, "source", 300, 100);
    TORBChildNode *outer = AddTopic(root, "outer", 300, 300);
    TORBChildNode *inner = AddTopic(outer, "inner", 500, 300);
    TORBChildNode *target = AddTopic(inner, "target", 700, 300);
    // inner collapses before outer, so target ends up two collapsed levels down.
    inner->SetExpanded(false);
    outer->SetExpanded(false);
    source->SetLinkType(nlNode);
    source->SetLink(target->Identifier());

    // Target under two collapsed topics: only the outer one is expanded, so
    // the target stays hidden and nothing is selected.
    source->OpenLink();
    EXPECT_TRUE(outer->Expanded());
    EXPECT_FALSE(inner->Expanded());
    EXPECT_FALSE(target->Visible());
    EXPECT_EQ(sheet.SelNode(), nullptr);
    EXPECT_TRUE(view.Centred.isEmpty());

    // A deleted target is found no more: nothing happens.
    const QString id = target->Identifier();
    // Once target is deleted its stored identifier resolves to nothing, and the balloon shows a
    // fixed text for a dead link.
    target->Delete();
    source->SetLink(id);
    EXPECT_EQ(source->LinkTarget(), nullptr);
    log.Take();
    source->OpenLink();
    EXPECT_TRUE(log.Take().isEmpty());
    const QPoint over = source->LinkIcon().Rect().topLeft() + QPoint(2, 2);
    source->MouseMove(0, over.x(), over.y());
    EXPECT_EQ(sheet.BalloonHint().Description, QStringLiteral("链接已经失效."));
    // Identifiers that are zero, negative or not numbers resolve to nothing and cause no click.
    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc")}) {
        source->SetLink(bad);
        source->OpenLink();
    }
    EXPECT_TRUE(log.Take().filter("click").isEmpty());
    sheet.RemoveListener(&view);
}
