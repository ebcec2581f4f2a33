// The notes pane of a map window: what it shows for the selected topic, how
// it writes back (one operation: stored form, digest, notes, hint, modified
// state), the faults it must not have, with the real map writer and reader,
// link clicks, and the notes commands.
#include "DiagramTestSupport.h"

#include "CVError.h"
#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPackage.h"
#include "FDiagram.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBRichEdit.h"
#include "ORBScrollBox.h"
#include "UrlRecorder.h"
#include "frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QStatusBar>
#include <QTabBar>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QByteArray PngBytes(int width = 4, int height = 3)
{
    // The image is a solid-colour RGB32 image of the given size (4 x 3 by default), encoded as PNG
    // into a byte array through an in-memory QBuffer. It is used both as a file's contents and as
    // raw picture data.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A 1 x 1 GIF with two frames (red, then blue).
QByteArray TwoFrameGif()
{
    QByteArray gif = QByteArray::fromHex("474946383961010001008000");
    gif += QByteArray::fromHex("00ff00000000ff");
    // Each loop pass appends the same control-extension and descriptor bytes followed by that
    // entry's own data, so each string in the list yields one frame.
    for (const char *data : {"0202440100", "02024c0100"})
        gif += QByteArray::fromHex("21f904000a000000") + QByteArray::fromHex("2c0000000001000100" "00")
             + QByteArray::fromHex(data);
    gif += ';';
    return gif;
}

QList<QTextImageFormat> Objects(const QTextDocument *doc)
{
    // Walks every fragment of every block and keeps the image character formats. Inserted pictures
    // and embedded files both turn up here, so the list's size counts every object in the notes.
    QList<QTextImageFormat> list;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                list << it.fragment().charFormat().toImageFormat();
    return list;
}

class NotesPaneTest : public EditorTest
{
protected:
    // A new map whose first sheet has central topic A (selected) and its
    // child B; the map starts unmodified.
    void OpenMap()
    {
        // CreateMain opens one start document; its first window, current sheet and first root
        // topic become w, sheet and a.
        CreateMain();
        w = Windows().first();
        sheet = w->CurrentFrame();
        a = sheet->GetItem(0);
        auto *child = new TORBChildNode;
        child->SetText(QStringLiteral("B"));
        a->AddChild(child);
        b = child;
        // Clicking A selects it and shows its notes in the pane. The modified flag is cleared
        // last, so building the map is not counted as a change.
        a->DoClick();
        w->SetIsChanged(false);
    }
    void Type(const QString &text)
    {
        w->edtMemo->setFocus();
        // ASCII characters go through keyClick. Anything else is sent as one KeyPress carrying the
        // text, the way an input method delivers it. A surrogate pair is sent as two UTF-16 units
        // in one event: for an emoji, typed has size 2 and i skips the low surrogate.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() < 0x80) {
                QTest::keyClick(w->edtMemo, c.toLatin1());
            } else { // as an input method hands it over
                const QString typed = text.mid(i, c.isHighSurrogate() ? 2 : 1);
                i += typed.size() - 1;
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
                QApplication::sendEvent(w->edtMemo, &key);
            }
        }
    }
    // Reads the pane through the codec's plain-text view, so formatting and objects do not affect
    // comparisons.
    QString Pane() const { return TCVNotesCodec::PlainText(w->edtMemo->document()); }
    // Saves through the map writer as the save command does: the window's
    // commit step first.
    QString Save(TfrmDiagram *window, const QString &name = QStringLiteral("notes.cv"))
    {
        const QString file = folder.File(name);
        // The pane is committed before the file name is set and DoSave runs. Without this step,
        // text typed since the last topic change would be missing from the file.
        window->CommitNotes();
        window->MapManager()->FileName = file;
        window->MapManager()->DoSave();
        return file;
    }
    TfrmDiagram *Reopen(const QString &file)
    {
        // Opens the saved file in a new window; Spin lets the opening finish before the newest
        // window is taken as the reopened one.
        DMUI->OpenDocFile(file, oftCorvanta, false);
        Spin();
        return Windows().last();
    }
    static TORBGraphicNode *Topic(TfrmDiagram *window, const QString &text)
    {
        // Searches every sheet and every root topic with an explicit stack (takeLast), pushing the
        // children found through FirstChild and NextSibling. It returns the first topic met whose
        // text matches, or null if none does.
        for (int s = 0; s < window->FrameManager->Count(); ++s) {
            TORBGraphicFrame *frame = window->FrameManager->GetItem(s);
            for (int i = 0; i < frame->Count(); ++i) {
                QList<TORBGraphicNode *> todo{frame->GetItem(i)};
                while (!todo.isEmpty()) {
                    TORBGraphicNode *n = todo.takeLast();
                    if (n->Text() == text)
                        return n;
                    for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling())
                        todo << c;
                }
            }
        }
        return nullptr;
    }
    QString Tip() const
    {
        // Prefers the status-bar label named Panel0 and falls back to the bar's transient message
        // when no such label exists.
        auto *panel = main->statusBar()->findChild<QLabel *>(QStringLiteral("Panel0"));
        return panel ? panel->text() : main->statusBar()->currentMessage();
    }

    TfrmDiagram *w = nullptr;
    TORBGraphicFrame *sheet = nullptr;
    TORBGraphicNode *a = nullptr;
    TORBGraphicNode *b = nullptr;
};

} // namespace

TEST_F(NotesPaneTest, LeavingATopicWritesItsNotesOnceAndOnlyWhenTheyDiffer)
{
    OpenMap();
    EXPECT_FALSE(w->edtMemo->isReadOnly());
    Type(QStringLiteral("Hello 中文"));
    EXPECT_TRUE(w->IsChanged()) << "typing marks the map";
    // Leaving A is what writes its notes back. The checks below read A's stored form, its hint and
    // the pane, which now shows B.
    b->DoClick();
    EXPECT_TRUE(a->Description().startsWith(QLatin1String("{\\rtf1")));
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(a->Description()), QStringLiteral("Hello 中文"));
    EXPECT_EQ(a->Hint(), QStringLiteral("Hello 中文"));
    EXPECT_TRUE(Pane().isEmpty()) << "B has no notes";

    // Clicking through notes this editor wrote changes nothing, not even a hint.
    const QString stored = a->Description();
    // A stale hint is planted on purpose. If leaving A again rewrote the notes, the hint would be
    // renewed, so finding "stale" afterwards proves nothing was written.
    a->SetHint(QStringLiteral("stale"));
    w->SetIsChanged(false);
    a->DoClick();
    EXPECT_EQ(Pane(), QStringLiteral("Hello 中文"));
    b->DoClick();
    EXPECT_EQ(a->Description(), stored);
    EXPECT_EQ(a->Hint(), QStringLiteral("stale"));
    EXPECT_FALSE(w->IsChanged());

    // Notes differing only beyond an 8-bit code page are a change.
    a->DoClick();
    QTextCursor cursor(w->edtMemo->document());
    cursor.movePosition(QTextCursor::End);
    // Replacing the last character with another CJK character keeps the length and the ASCII part
    // the same. Only the non-Latin character differs.
    cursor.deletePreviousChar();
    cursor.insertText(QStringLiteral("语"));
    b->DoClick();
    EXPECT_EQ(a->Hint(), QStringLiteral("Hello 中语"));
    EXPECT_TRUE(w->IsChanged());
}

TEST_F(NotesPaneTest, HintKeepsFortyCharactersAndEmptyNotesClearTheTopic)
{
    OpenMap();
    struct Case
    {
        QString typed;
        QString hint;
    };
    const QString forty = QString(40, QLatin1Char('x'));
    // Forty characters fit as they are. Forty-one keep the first forty plus "...". In the third
    // case the emoji takes UTF-16 units 40 and 41, so cutting at 40 would split the pair; the hint
    // drops it whole and keeps 39 x's plus "...".
    const QList<Case> cases = {
        {forty, forty},
        {forty + QLatin1Char('y'), forty + QStringLiteral("...")},
        {QString(39, QLatin1Char('x')) + QStringLiteral("😀z"), QString(39, QLatin1Char('x')) + QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        a->DoClick();
        // Selecting everything first makes each Type replace the previous case's notes instead of
        // adding to them.
        w->edtMemo->selectAll();
        Type(c.typed);
        b->DoClick();
        EXPECT_EQ(a->Hint(), c.hint) << c.typed.toStdString();
    }

    // Deleting all of a topic's notes text empties its hint too.
    a->DoClick();
    w->SetIsChanged(false);
    w->edtMemo->selectAll();
    QTest::keyClick(w->edtMemo, Qt::Key_Delete);
    b->DoClick();
    // Emptied notes are stored as an empty description, not as rich text of an empty document. The
    // map still counts as modified.
    EXPECT_TRUE(a->Description().isEmpty());
    EXPECT_TRUE(a->Hint().isEmpty());
    EXPECT_TRUE(w->IsChanged());
    // Leaving a topic without notes changes nothing.
    w->SetIsChanged(false);
    a->DoClick();
    b->DoClick();
    EXPECT_FALSE(w->IsChanged());
}

TEST_F(NotesPaneTest, APictureAloneIsNotesAndSurvivesSavingAndReopening)
{
    OpenMap();
    const QString png = WriteFile(QStringLiteral("pic.PNG"), PngBytes());
    w->edtMemo->InsertImage(png);
    b->DoClick();
    ASSERT_FALSE(a->Description().isEmpty()) << "a note of only a picture is not empty";
    // The picture makes the stored form non-empty, but with no text the hint stays empty.
    EXPECT_TRUE(a->Hint().isEmpty());
    const QString stored = a->Description();

    TfrmDiagram *r = Reopen(Save(w));
    TORBGraphicNode *topic = Topic(r, a->Text());
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->Description(), stored);
    topic->DoClick();
    EXPECT_EQ(Objects(r->edtMemo->document()).size(), 1);
    // Clicking the sheet background leaves the topic. Having only looked, the stored form stays
    // byte for byte and the reopened map stays unmodified.
    r->CurrentFrame()->OnFormClick();
    EXPECT_EQ(topic->Description(), stored);
    EXPECT_FALSE(r->IsChanged());
}

TEST_F(NotesPaneTest, NotesTypedAndSavedAtOnceAreKept)
{
    OpenMap();
    b->DoClick();
    Type(QStringLiteral("Hello "));
    // Ctrl+B switches bold on for what is typed next, so only "World" should come back bold.
    QTest::keyClick(w->edtMemo, Qt::Key_B, Qt::ControlModifier);
    Type(QStringLiteral("World"));
    EXPECT_TRUE(w->IsChanged());
    // No click elsewhere: the save step commits the pane.
    TfrmDiagram *r = Reopen(Save(w));
    TORBGraphicNode *topic = Topic(r, QStringLiteral("B"));
    ASSERT_NE(topic, nullptr);
    // The hint holds the plain text, without any of the formatting.
    EXPECT_EQ(topic->Hint(), QStringLiteral("Hello World"));
    topic->DoClick();
    QTextCursor world = r->edtMemo->document()->find(QStringLiteral("World"));
    ASSERT_FALSE(world.isNull());
    EXPECT_EQ(world.charFormat().fontWeight(), int(QFont::Bold));
    QTextCursor hello = r->edtMemo->document()->find(QStringLiteral("Hello"));
    // Below DemiBold means "not bold" without depending on the exact normal weight value.
    EXPECT_LT(hello.charFormat().fontWeight(), int(QFont::DemiBold));
}

TEST_F(NotesPaneTest, SheetSwitchWritesIntoTheShownTopicOnly)
{
    OpenMap();
    // The new map has more than one sheet: indexes 1 and 2 are used here. The second sheet's first
    // topic is already selected.
    TORBGraphicFrame *second = w->FrameManager->GetItem(1);
    TORBGraphicNode *other = second->GetItem(0);
    ASSERT_EQ(second->SelNode(), other);
    a->DoClick();
    Type(QStringLiteral("for A"));
    // Switching sheets writes the pane into A and then shows the topic selected on the new sheet.
    w->tsDoc->setCurrentIndex(1);
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(a->Description()), QStringLiteral("for A"));
    EXPECT_EQ(a->Hint(), QStringLiteral("for A")) << "the switch renews the hint";
    EXPECT_TRUE(other->Description().isEmpty());
    EXPECT_EQ(w->NotesNode(), other);

    // A sheet without a selection: the pane is written back, then empty.
    Type(QStringLiteral("for other"));
    // Leaving for the background writes "for other" into the topic. Clicking it again and typing
    // "!" leaves an edit pending for the next switch.
    second->OnFormClick();
    other->DoClick();
    Type(QStringLiteral("!"));
    // The third sheet loses both its selection list and its selected node, so switching to it
    // leaves no topic to show.
    w->FrameManager->GetItem(2)->SelClear();
    w->FrameManager->GetItem(2)->SetSelNode(nullptr);
    w->tsDoc->setCurrentIndex(2);
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(other->Description()), QStringLiteral("for other!"));
    EXPECT_EQ(w->NotesNode(), nullptr);
    EXPECT_TRUE(Pane().isEmpty());
    EXPECT_TRUE(w->edtMemo->isReadOnly());

    // Deleting the sheet whose topic the pane shows: nothing is written
    // into the topic selected on the sheet that comes to the front.
    w->tsDoc->setCurrentIndex(1);
    other->DoClick();
    Type(QStringLiteral(" more"));
    const QString firstNotes = a->Description();
    // The point is set to the centre of tab 1, so the delete-sheet command acts on the second
    // sheet. The queued IDOK answers its confirmation.
    w->SetDocPoint(w->tsDoc->tabRect(1).center());
    prompt.messageAnswers.enqueue(CVPrompt::IDOK);
    w->mnuDelSheetClick();
    // The " more" typed for the deleted sheet's topic must not end up in A, which becomes the
    // shown topic when the first sheet comes to the front.
    EXPECT_EQ(a->Description(), firstNotes);
    EXPECT_EQ(w->NotesNode(), a);
}

TEST_F(NotesPaneTest, ADeletedTopicEmptiesThePane)
{
    OpenMap();
    b->DoClick();
    Type(QStringLiteral("gone soon"));
    // The shown topic is deleted while its typed text has not yet been written back.
    b->Delete();
    EXPECT_EQ(w->NotesNode(), nullptr);
    EXPECT_TRUE(Pane().isEmpty());
    EXPECT_TRUE(w->edtMemo->isReadOnly());
    a->DoClick();
    // The text typed before the deletion did not land in A either.
    EXPECT_TRUE(a->Description().isEmpty());
}

TEST_F(NotesPaneTest, UndoNeverReachesAnotherTopicsNotes)
{
    OpenMap();
    a->DoClick();
    Type(QStringLiteral("A text"));
    b->DoClick();
    // Showing another topic starts with an empty undo history, so Ctrl+Z cannot bring back A's
    // text into B.
    EXPECT_FALSE(w->edtMemo->document()->isUndoAvailable());
    QTest::keyClick(w->edtMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Pane().isEmpty());
    a->DoClick();
    // Loading A's notes is not itself undoable, so this Ctrl+Z leaves "A text" in place.
    QTest::keyClick(w->edtMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Pane(), QStringLiteral("A text"));
    QTest::keyClick(w->edtMemo, Qt::Key_End);
    Type(QStringLiteral("!"));
    // Undo and redo still work for edits made while the topic is shown: Ctrl+Z removes the "!" and
    // Ctrl+Y restores it.
    QTest::keyClick(w->edtMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Pane(), QStringLiteral("A text"));
    QTest::keyClick(w->edtMemo, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Pane(), QStringLiteral("A text!"));
}

TEST_F(NotesPaneTest, NotesFromFilesPastALimitStayReadOnlyAndAsStored)
{
    OpenMap();
    // Binary data said to run past the note's end. (Groups nested past the
    // depth limit are no limit: they are read flattened.)
    const QString deep = QStringLiteral("{\\rtf1 x{\\pict\\pngblip\\bin99999 abc}}\r\n");
    // \bin99999 announces 99999 bytes of binary data, but only a few characters follow before the
    // group closes.
    b->SetDescription(deep);
    b->SetHint(QStringLiteral("h"));
    TfrmDiagram *r = Reopen(Save(w));
    TORBGraphicNode *topic = Topic(r, QStringLiteral("B"));
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->Description(), deep);
    topic->DoClick();
    EXPECT_TRUE(r->edtMemo->isReadOnly());
    EXPECT_FALSE(r->lblNotesState->isHidden());
    EXPECT_FALSE(r->lblNotesState->text().isEmpty());
    QTest::keyClicks(r->edtMemo, QStringLiteral("typed"));
    // A read-only QTextEdit blocks only user input; a cursor edit still changes the document. The
    // checks below show that even a changed document is not written back.
    r->edtMemo->textCursor().insertText(QStringLiteral("forced"));
    r->CurrentFrame()->OnFormClick();
    r->CommitNotes();
    EXPECT_EQ(topic->Description(), deep);
    EXPECT_EQ(topic->Hint(), QStringLiteral("h"));
    EXPECT_FALSE(r->IsChanged());
    // The next note is an ordinary one again.
    Topic(r, a->Text())->DoClick();
    EXPECT_FALSE(r->edtMemo->isReadOnly());
    EXPECT_TRUE(r->lblNotesState->isHidden());
}

TEST_F(NotesPaneTest, UnmodelledRichTextStaysUntilTheUserChangesIt)
{
    OpenMap();
    const QString table = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx1000 a\\cell\\row b\\par}\r\n");
    QTextDocument probe;
    // The probe confirms that the codec reports this table as not fully modelled, so the case
    // really covers that verdict.
    ASSERT_EQ(TCVNotesCodec::Load(table, &probe).Verdict, nvNotFullyModelled);
    // Leaving the topic before replacing B's stored form keeps the pane from holding B while its
    // description changes underneath.
    w->CurrentFrame()->OnFormClick();
    b->SetDescription(table);
    w->SetIsChanged(false);

    b->DoClick();
    a->DoClick();
    EXPECT_EQ(b->Description(), table);
    EXPECT_FALSE(w->IsChanged());
    b->DoClick();

    // A format change is a change.
    w->edtMemo->selectAll();
    // Italicising the whole pane is a change of format alone. B is then stored again in the
    // editor's own form, which begins with the header checked below.
    QTest::keyClick(w->edtMemo, Qt::Key_I, Qt::ControlModifier);
    a->DoClick();
    EXPECT_NE(b->Description(), table);
    EXPECT_TRUE(b->Description().startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg936")));
}

TEST_F(NotesPaneTest, LookingAtNotesOfAnyKindChangesNothingAndOneLetterTypedDoes)
{
    OpenMap();
    QTextDocument ours;
    ours.setPlainText(QStringLiteral("written here 中文\nsecond line"));
    QTextDocument withPicture;
    QTextCursor(&withPicture).insertText(QStringLiteral("picture "));
    QTextCursor(&withPicture).insertImage(TCVNotesCodec::NewPicture(&withPicture, PngBytes()));
    const struct
    {
        const char *Kind;
        QString Stored;
    } cases[] = {
        {"an importer's plain text", QStringLiteral("line 1\r\nline 2")},
        {"plain text without line ends", QStringLiteral("one line")},
        {"rich text written here", TCVNotesCodec::ToDescription(&ours)},
        {"rich text with a picture written here", TCVNotesCodec::ToDescription(&withPicture)},
        // As the sample maps hold it: GBK bytes escaped, another font table.
        {"another writer's rich text",
         QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                        "\\viewkind4\\uc1\\pard\\f0\\fs18 \\'b1\\'b8\\'d7\\'a2\\par\r\n}\r\n")},
        {"another writer's rich text with line feeds only",
         QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\n"
                        "\\pard\\cf1\\b bold\\b0  text\\par\n}")},
        {"rich text the editor does not fully model",
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx1000 a\\cell\\row b\\par}\r\n")},
    };
    TORBGraphicFrame *second = w->FrameManager->GetItem(1);
    for (const auto &c : cases) {
        // A is left before its stored form is replaced, so the pane never holds stale text for A.
        w->CurrentFrame()->OnFormClick();
        a->SetDescription(c.Stored);
        a->SetHint(QStringLiteral("hint"));
        w->SetIsChanged(false);

        // Clicks on topics and the background, a sheet switch and back,
        // and the commit step of saving, all while only looking.
        a->DoClick();
        const QString shown = Pane();
        b->DoClick();
        a->DoClick();
        // The save step's commit runs while the notes are only being looked at; it must not write
        // either.
        w->CommitNotes();
        w->CurrentFrame()->OnFormClick();
        a->DoClick();
        w->tsDoc->setCurrentIndex(1);
        second->GetItem(0)->DoClick();
        w->tsDoc->setCurrentIndex(0);
        b->DoClick();
        EXPECT_EQ(a->Description(), c.Stored) << c.Kind;
        EXPECT_EQ(a->Hint(), QStringLiteral("hint")) << c.Kind;
        EXPECT_FALSE(w->IsChanged()) << c.Kind;

        // One letter typed is a change, written back when the topic is left.
        a->DoClick();
        // Ctrl+End goes to the end of the whole document, so the letter is appended after
        // everything shown.
        QTest::keyClick(w->edtMemo, Qt::Key_End, Qt::ControlModifier);
        Type(QStringLiteral("x"));
        EXPECT_TRUE(w->IsChanged()) << c.Kind;
        b->DoClick();
        // The expected plain text is what the pane showed plus the letter, and the expected hint
        // comes from the codec's own hint rule.
        EXPECT_EQ(TCVNotesCodec::PlainTextOf(a->Description()), shown + QLatin1Char('x')) << c.Kind;
        EXPECT_EQ(a->Hint(), TCVNotesCodec::Hint(shown + QLatin1Char('x'))) << c.Kind;
    }
}

TEST_F(NotesPaneTest, WalkingThroughASampleMapLeavesItUnchanged)
{
    CreateMain();
    DMUI->OpenDocFile(AppPath() + QStringLiteral("demo/入门指南.cv"), oftCorvanta, false);
    Spin();
    TfrmDiagram *map = Windows().last();
    ASSERT_FALSE(map->IsChanged());
    int withNotes = 0;
    for (int s = 0; s < map->FrameManager->Count(); ++s) {
        map->tsDoc->setCurrentIndex(s);
        TORBGraphicFrame *frame = map->FrameManager->GetItem(s);
        // Every topic clicked in turn, the notes pane open.
        if (!map->IsRemarksOpen())
            map->btnBottomClick();
        for (TORBGraphicNode *n : frame->AllNodes()) {
            // Topics that are not visible are skipped and not clicked.
            if (!n->Visible())
                continue;
            // Counting topics with notes makes sure the walk met at least one note; otherwise the
            // unchanged check would prove little.
            withNotes += !n->Description().isEmpty();
            n->DoClick();
        }
        // And with the arrow keys, from the central topic.
        frame->GetItem(0)->DoClick();
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left,
                            Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right})
            QTest::keyClick(map->CurrentBox(), key);
        frame->OnFormClick();
    }
    EXPECT_GT(withNotes, 0);
    EXPECT_FALSE(map->IsChanged());
    EXPECT_FALSE(map->windowTitle().contains(QLatin1Char('*')));
    // Closing asks nothing.
    const int asked = prompt.messages().size();
    map->close();
    Spin();
    // Since nothing changed, closing must add no message to the prompt log.
    EXPECT_EQ(prompt.messages().size(), asked);
    EXPECT_FALSE(Windows().contains(map));
}

TEST_F(NotesPaneTest, LinkClicksGoThroughTheShellOnly)
{
    OpenMap();
    // "javascript" and "foo" are registered with the recorder too. Their absence from the final
    // list therefore comes from the editor's own filtering.
    UrlRecorder desktop({"http", "https", "ftp", "mailto", "javascript", "foo"});
    w->edtMemo->SetAutoCheckLink(true);
    Type(QStringLiteral("see http://a.example/x?y=1, www.b.example. javascript:alert(1) foo:bar"));
    QTextDocument *doc = w->edtMemo->document();
    // Returns a point 3 pixels right of the caret placed offset characters into the first match of
    // text, so the click lands on that character.
    const auto pointAt = [&](const QString &text, int offset) {
        QTextCursor c(doc);
        c.setPosition(doc->find(text).selectionStart() + offset);
        const QRect r = w->edtMemo->cursorRect(c);
        return QPoint(r.right() + 3, r.center().y());
    };
    QWidget *view = w->edtMemo->viewport();
    // Press and release on the same address.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(QStringLiteral("http://a"), 3));
    // Press on one address, release on another.
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(QStringLiteral("http://a"), 3));
    // A press on one address and a release on another opens neither.
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(QStringLiteral("www.b"), 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(QStringLiteral("www.b"), 2));
    // Not addresses.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(QStringLiteral("javascript"), 3));
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(QStringLiteral("foo:bar"), 3));
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(QStringLiteral("see"), 0));
    EXPECT_EQ(desktop.opened, QStringList({"http://a.example/x?y=1", "http://www.b.example"}));
}

TEST_F(NotesPaneTest, FormatCommandsToggleOneStyleOfTheSelection)
{
    OpenMap();
    Type(QStringLiteral("abcd"));
    QTextCursor c(w->edtMemo->document());
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat italicBold;
    italicBold.setFontWeight(QFont::Bold);
    italicBold.setFontItalic(true);
    c.mergeCharFormat(italicBold);
    // "abcd" with "b" bold and italic; select "bc".
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    w->edtMemo->setTextCursor(c);
    const auto at = [&](int pos) {
        QTextCursor x(w->edtMemo->document());
        // A cursor's charFormat is that of the character before it. Placing it at pos + 1
        // therefore reads character pos: at(1) is "b".
        x.setPosition(pos + 1);
        return x.charFormat();
    };
    // "c" is not bold, so the selection is not bold throughout and the command makes both bold.
    // Italic on "b" survives.
    DMUI->actBoldExecute(); // not bold throughout: becomes bold
    EXPECT_EQ(at(1).fontWeight(), int(QFont::Bold));
    EXPECT_EQ(at(2).fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(at(1).fontItalic()) << "other styles stay";
    DMUI->actBoldExecute(); // bold throughout: loses it
    EXPECT_LT(at(1).fontWeight(), int(QFont::DemiBold));
    EXPECT_LT(at(2).fontWeight(), int(QFont::DemiBold));
    EXPECT_TRUE(at(1).fontItalic());
    DMUI->actUnderLineExecute();
    EXPECT_TRUE(at(1).fontUnderline() && at(2).fontUnderline());
    EXPECT_FALSE(at(0).fontUnderline() || at(3).fontUnderline());
    DMUI->actItalicExecute();
    EXPECT_TRUE(at(1).fontItalic() && at(2).fontItalic());

    prompt.colorAnswers.enqueue(CVColors::clRed);
    DMUI->actFontColorExecute();
    EXPECT_EQ(at(2).foreground().color(), QColor(Qt::red));
    // Cancelled: nothing.
    DMUI->actFontColorExecute();
    EXPECT_EQ(at(2).foreground().color(), QColor(Qt::red));

    // The font boxes act on the selection.
    w->cbbFontSize->setCurrentText(QStringLiteral("20"));
    w->cbbFontSizeChange();
    // The font size reaches only the selection: "b" gets 20 points and "a" does not.
    EXPECT_EQ(at(1).fontPointSize(), 20.0);
    EXPECT_NE(at(0).fontPointSize(), 20.0);
    w->cbbFont->setEditText(QStringLiteral("Noto Sans"));
    w->cbbFontChange();
    EXPECT_EQ(at(2).fontFamilies().toStringList(), QStringList(QStringLiteral("Noto Sans")));
    EXPECT_TRUE(at(3).fontFamilies().toStringList().isEmpty());

    // Without a topic the commands do nothing.
    w->CurrentFrame()->OnFormClick();
    EXPECT_TRUE(w->edtMemo->isReadOnly());
    // A file answer is queued, yet the check below expects no open-file request at all. With no
    // topic shown, the command must not even ask.
    prompt.fileAnswers.enqueue(WriteFile(QStringLiteral("p.png"), PngBytes()));
    DMUI->actInsertPicExecute();
    EXPECT_TRUE(Objects(w->edtMemo->document()).isEmpty());
    for (const CVScriptedPrompt::Request &r : prompt.requests)
        EXPECT_NE(r.kind, CVScriptedPrompt::OpenFile) << "only the colour dialog was asked";
}

TEST_F(NotesPaneTest, InsertPictureByExtension)
{
    OpenMap();
    const QByteArray png = PngBytes();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int objects;
    };
    const QList<Case> cases = {
        {"upper.PNG", png, 1},
        {"photo.jpg", png, 1}, // a PNG under another name is still shown
        {"b.bmp", [] {
             QByteArray bmp;
             QBuffer buffer(&bmp);
             buffer.open(QIODevice::WriteOnly);
             QImage(5, 5, QImage::Format_RGB32).save(&buffer, "bmp");
             return bmp;
         }(), 1},
        {"photo.jpeg", png, 0},
        {"notes.txt", "text", 0},
    };
    // Object counts accumulate across cases. Case by case the expected total runs 1, 2, 3, 3, 3:
    // the .jpeg and .txt files add nothing.
    int expected = 0;
    for (const Case &c : cases) {
        prompt.fileAnswers.enqueue(WriteFile(QString::fromLatin1(c.name), c.bytes));
        DMUI->actInsertPicExecute();
        expected += c.objects;
        EXPECT_EQ(Objects(w->edtMemo->document()).size(), expected) << c.name;
    }
    // A missing file inserts nothing; a broken picture says so.
    w->edtMemo->InsertImage(folder.File(QStringLiteral("missing.png")));
    EXPECT_EQ(Objects(w->edtMemo->document()).size(), expected);
    EXPECT_THROW(w->edtMemo->InsertImage(WriteFile(QStringLiteral("broken.png"), "not a png")), CVError);
    EXPECT_EQ(Objects(w->edtMemo->document()).size(), expected);
    // The BMP is stored as PNG, the others as they came.
    b->DoClick();
    EXPECT_TRUE(a->Description().contains(QLatin1String("\\pngblip")));
    // The BMP is stored in PNG form, and no device-independent bitmap group is written.
    EXPECT_FALSE(a->Description().contains(QLatin1String("\\dibitmap")));
}

TEST_F(NotesPaneTest, WidePicturesAreScaledForDisplayOnly)
{
    OpenMap();
    w->edtMemo->InsertImage(WriteFile(QStringLiteral("wide.png"), PngBytes(3000, 10)));
    const QTextImageFormat format = Objects(w->edtMemo->document()).value(0);
    // The picture keeps its real width of 3000 in the document.
    EXPECT_EQ(format.width(), 3000);
    const QRect shown = w->edtMemo->document()->documentLayout()->frameBoundingRect(
                            w->edtMemo->document()->rootFrame()).toRect();
    // The laid-out width fits the viewport, with one pixel of rounding allowed.
    EXPECT_LE(shown.width(), w->edtMemo->viewport()->width() + 1);
    b->DoClick();
    // The stored form keeps the original 3000 x 10 size.
    EXPECT_TRUE(a->Description().contains(QLatin1String("\\picw3000\\pich10")));
}

TEST_F(NotesPaneTest, EmbeddedFilesAndAnimatedPictures)
{
    OpenMap();
    const QByteArray content = "embedded content\n";
    prompt.fileAnswers.enqueue(WriteFile(QStringLiteral("报告.txt"), content));
    DMUI->actInsertObjectExecute();
    const QTextImageFormat object = Objects(w->edtMemo->document()).value(0);
    TCVNotesPackage file;
    // The object's property holds the package bytes, which are read back into the original file
    // name and contents.
    ASSERT_TRUE(TCVNotesPackages::Read(object.property(kCVNotesGroupProperty).toByteArray(), &file));
    EXPECT_EQ(file.FileName, QStringLiteral("报告.txt"));
    EXPECT_EQ(file.Data, content);

    // Too large a file is refused.
    {
        QFile big(folder.File(QStringLiteral("big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // resize makes a file one byte over the package limit without writing its data. Inserting
        // it must throw.
        big.resize(TCVNotesPackages::kMaxFileSize + 1);
    }
    EXPECT_THROW(w->edtMemo->InsertFileObject(folder.File(QStringLiteral("big.bin"))), CVError);

    // Double-click asks, then opens a private copy.
    UrlRecorder desktop({"file"});
    QTextCursor first(w->edtMemo->document());
    const QRect caret = w->edtMemo->cursorRect(first);
    // IDNO answers the open question: the message text is recorded, but nothing reaches the
    // recorder.
    prompt.messageAnswers.enqueue(CVPrompt::IDNO);
    QTest::mouseDClick(w->edtMemo->viewport(), Qt::LeftButton, {}, caret.center() + QPoint(6, 0));
    EXPECT_EQ(prompt.messages().value(0), QStringLiteral("是否打开嵌入的文件“报告.txt”？"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    prompt.messageAnswers.enqueue(CVPrompt::IDYES);
    EXPECT_TRUE(w->edtMemo->OpenObject(0));
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString copy = QUrl(desktop.opened.first()).toLocalFile();
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/报告.txt")));
    // The opened copy has the embedded file's name but lives elsewhere than the source file. Its
    // permissions give no read access to others and no execute to the owner.
    EXPECT_NE(copy, folder.File(QStringLiteral("报告.txt")));
    QFile opened(copy);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), content);
    EXPECT_EQ(opened.permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOwner), QFileDevice::Permissions());

    // A GIF animates and keeps its first frame as what other programs show.
    QTextCursor end(w->edtMemo->document());
    end.movePosition(QTextCursor::End);
    w->edtMemo->setTextCursor(end);
    w->edtMemo->InsertImage(WriteFile(QStringLiteral("anim.gif"), TwoFrameGif()));
    EXPECT_EQ(Objects(w->edtMemo->document()).size(), 2);
    // The GIF runs as a QMovie owned by the editor while its topic is shown.
    EXPECT_EQ(w->edtMemo->findChildren<QMovie *>().size(), 1);
    b->DoClick();
    // The GIF is saved as a Package object whose result group holds a PNG picture. The movie is
    // gone once the topic is left.
    EXPECT_TRUE(a->Description().contains(QLatin1String("\\objclass Package")));
    EXPECT_TRUE(a->Description().contains(QLatin1String("{\\result{\\pict\\pngblip")));
    EXPECT_TRUE(w->edtMemo->findChildren<QMovie *>().isEmpty());
    a->DoClick();
    EXPECT_EQ(w->edtMemo->findChildren<QMovie *>().size(), 1) << "animated again when shown again";
}

TEST_F(NotesPaneTest, CopiedPicturesReachAnotherTopicsNotes)
{
    OpenMap();
    w->edtMemo->InsertImage(WriteFile(QStringLiteral("p.png"), PngBytes()));
    Type(QStringLiteral("x"));
    w->edtMemo->selectAll();
    w->edtMemo->copy();
    b->DoClick();
    // The picture and the text copied from A are pasted into B's pane.
    w->edtMemo->paste();
    EXPECT_EQ(Objects(w->edtMemo->document()).size(), 1);
    a->DoClick();
    // Leaving B writes the pasted picture and text into B's own stored form.
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(b->Description()), QStringLiteral("x"));
    EXPECT_TRUE(b->Description().contains(QLatin1String("\\pngblip")));
}

TEST_F(NotesPaneTest, SaveCommandPaneToggleAndMenu)
{
    OpenMap();
    Type(QStringLiteral("saved"));
    // The save-notes command writes the pane at once, without leaving the topic, and reports
    // success in the status bar.
    DMUI->actNodeSaveExecute();
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(a->Description()), QStringLiteral("saved"));
    EXPECT_EQ(a->Hint(), QStringLiteral("saved"));
    EXPECT_EQ(Tip(), QStringLiteral("保存内容成功"));
    w->CurrentFrame()->OnFormClick();
    // With no topic selected, the same command only shows a tip in the status bar.
    DMUI->actNodeSaveExecute();
    EXPECT_EQ(Tip(), QStringLiteral("请选择要操作的标题"));

    // The menu of a read-only editor offers nothing.
    w->pmEditPopup();
    for (QAction *item : {w->N10, w->R1, w->X1, w->C1, w->P1, w->D1, w->A1})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    a->DoClick();
    w->pmEditPopup();
    EXPECT_TRUE(w->A1->isEnabled());
    EXPECT_FALSE(w->X1->isEnabled());
    EXPECT_FALSE(w->N10->isEnabled());
    // After text is typed and selected, more of the items become enabled.
    Type(QStringLiteral("!"));
    w->edtMemo->selectAll();
    w->pmEditPopup();
    EXPECT_TRUE(w->X1->isEnabled() && w->C1->isEnabled() && w->D1->isEnabled() && w->N10->isEnabled());
    w->D1->trigger();
    EXPECT_TRUE(Pane().isEmpty());
    w->N10->trigger();
    EXPECT_EQ(Pane(), QStringLiteral("saved!"));

    const bool open = w->IsRemarksOpen();
    // The toggle flips whether the remarks pane is open. The action's checked state equals the old
    // open state, so checked means hidden.
    DMUI->actHideRemarks->trigger();
    EXPECT_EQ(w->IsRemarksOpen(), !open);
    EXPECT_EQ(DMUI->actHideRemarks->isChecked(), open);
}
