// The notes editor: a picture resized by dragging its handles (the outline
// follows the mouse, Shift keeps the ratio, its own pixels are the limit
// unless Ctrl is held, one undo step, stored and read back with the same
// bytes), and the link attribute given to a selection.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesLoad.h"
#include "CVNotesPictureSize.h"
#include "NotesFixtures.h"
#include "ORBRichEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

QTextImageFormat FormatAt(QTextDocument *doc, int position)
{
    QTextCursor cursor(doc);
    cursor.setPosition(position + 1);
    return cursor.charFormat().toImageFormat();
}

void Send(QWidget *viewport, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

class NotesEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_edit.resize(500, 300);
        m_edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        m_png = Png(image);
        QTextCursor cursor = m_edit.textCursor();
        cursor.insertText(QStringLiteral("A picture: "));
        m_position = cursor.position();
        cursor.insertImage(TCVNotesCodec::NewPicture(m_edit.document(), m_png));
        cursor.insertText(QStringLiteral(" and text after it."));
    }

    QSizeF ShownSize() const
    {
        const QTextImageFormat format = FormatAt(m_edit.document(), m_position);
        return {format.width(), format.height()};
    }

    TORBRichEdit m_edit;
    QByteArray m_png;
    int m_position = 0;
};

TEST_F(NotesEditorTest, DraggingAHandleResizesThePictureInOneUndoStep)
{
    QWidget *viewport = m_edit.viewport();
    const QRectF rect = m_edit.ObjectRect(m_position);
    ASSERT_EQ(rect.size(), QSizeF(40, 30));
    EXPECT_EQ(m_edit.SelectedObject(), -1);
    EXPECT_EQ(m_edit.HandleAt(rect.bottomRight()), -1); // no handles before it is selected
    // A click on the picture selects it; then its handles are there.
    Send(viewport, QEvent::MouseButtonPress, rect.center());
    Send(viewport, QEvent::MouseButtonRelease, rect.center());
    ASSERT_EQ(m_edit.SelectedObject(), m_position);
    EXPECT_EQ(m_edit.HandleAt(rect.bottomRight()), 4);
    EXPECT_EQ(m_edit.HandleAt(rect.topLeft()), 0);

    const struct
    {
        int Handle; // 0 top left, clockwise
        QPointF Move;
        Qt::KeyboardModifiers Modifiers;
        QSizeF Size;
    } cases[] = {
        {4, {-20, -15}, {}, {20, 15}},
        {5, {5, -10}, {}, {40, 20}},                        // an edge handle: one side only
        {4, {100, 100}, {}, {40, 30}},                      // never past its own pixels...
        {4, {100, 100}, Qt::ControlModifier, {140, 130}},   // ...unless asked
        {3, {-20, 0}, Qt::ShiftModifier, {20, 15}},         // Shift keeps the ratio
        {0, {10, 0}, Qt::ShiftModifier, {30, 23}},
        {4, {-200, -200}, {}, {4, 4}},                      // never below a few pixels
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Handle);
        m_edit.ResizeObject(m_position, QSize(40, 30)); // its own size again
        QTextCursor select(m_edit.document());
        select.setPosition(m_position);
        select.setPosition(m_position + 1, QTextCursor::KeepAnchor);
        m_edit.setTextCursor(select);
        const QRectF start = m_edit.ObjectRect(m_position);
        const qreal xs[] = {start.left(), start.center().x(), start.right()};
        const qreal ys[] = {start.top(), start.center().y(), start.bottom()};
        const int column[] = {0, 1, 2, 2, 2, 1, 0, 0}, row[] = {0, 0, 0, 1, 2, 2, 2, 1};
        const QPointF grip(xs[column[c.Handle]], ys[row[c.Handle]]);
        ASSERT_EQ(m_edit.HandleAt(grip), c.Handle);
        Send(viewport, QEvent::MouseButtonPress, grip);
        Send(viewport, QEvent::MouseMove, grip + c.Move / 2, c.Modifiers);
        EXPECT_EQ(ShownSize(), QSizeF(40, 30)); // the outline moves, the document waits
        Send(viewport, QEvent::MouseMove, grip + c.Move, c.Modifiers);
        Send(viewport, QEvent::MouseButtonRelease, grip + c.Move, c.Modifiers);
        EXPECT_EQ(ShownSize(), c.Size);
        // One undo step: one undo gives the size it had, one redo the new
        // one (a drag that changes nothing is no step).
        if (c.Size != QSizeF(40, 30)) {
            m_edit.document()->undo();
            EXPECT_EQ(ShownSize(), QSizeF(40, 30));
            m_edit.document()->redo();
            EXPECT_EQ(ShownSize(), c.Size);
        }
        EXPECT_EQ(FormatAt(m_edit.document(), m_position).property(kCVNotesPictureDataProperty).toByteArray(), m_png);
    }
    m_edit.document()->undo(); // the last drag
    EXPECT_EQ(ShownSize(), QSizeF(40, 30));
    EXPECT_EQ(m_edit.document()->toPlainText(), QStringLiteral("A picture: ") + QChar(QChar::ObjectReplacementCharacter)
                                                    + QStringLiteral(" and text after it."));
}

TEST_F(NotesEditorTest, AResizedPictureIsStoredAndReadBackWithTheSameBytes)
{
    const QByteArray before = TCVNotesCodec::ToRtf(m_edit.document());
    ASSERT_TRUE(m_edit.ResizeObject(m_position, QSize(30, 12)));
    const QString stored = TCVNotesCodec::ToDescription(m_edit.document());
    EXPECT_TRUE(stored.contains(QLatin1String("\\picw40\\pich30\\picwgoal450\\pichgoal180")));
    EXPECT_TRUE(stored.contains(QString::fromLatin1(HexLines(m_png))));
    EXPECT_EQ(QString(stored).replace(QLatin1String("\\picwgoal450\\pichgoal180"),
                                      QLatin1String("\\picwgoal600\\pichgoal450")),
              QString::fromLatin1(before)); // nothing else changed

    TORBRichEdit reopened;
    TCVNotesCodec::Load(stored, reopened.document());
    const QTextImageFormat format = FormatAt(reopened.document(), m_position);
    EXPECT_EQ(QSizeF(format.width(), format.height()), QSizeF(30, 12));
    EXPECT_EQ(TCVNotesPictureSize::OwnSize(reopened.document(), format), QSize(40, 30));
    EXPECT_EQ(TCVNotesCodec::ToDescription(reopened.document()), stored);

    // Read-only notes, and places where no picture stands, are not resized.
    EXPECT_FALSE(reopened.ResizeObject(0, QSize(10, 10)));
    reopened.setReadOnly(true);
    EXPECT_FALSE(reopened.ResizeObject(m_position, QSize(10, 10)));
}

// A note kept as stored (a table here, which the editor does not model)
// whose pictures were only resized keeps everything else byte for byte.
TEST(NotesEditorKeptNote, ResizedPicturesChangeOnlyTheirSizeWords)
{
    const QByteArray picture = "{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + HexLines(Png(TestImage())) + "}";
    const QString stored = QString::fromLatin1("{\\rtf1 \\trowd\\cellx1000 \\intbl a\\cell\\row " + picture + "\\par}");
    TORBRichEdit edit;
    ASSERT_EQ(TCVNotesCodec::Load(stored, edit.document()).Verdict, nvNotFullyModelled);
    edit.NoteLoaded();
    const int position = int(edit.document()->toPlainText().indexOf(QChar(QChar::ObjectReplacementCharacter)));
    EXPECT_EQ(edit.StoredWithResizes(stored), stored); // nothing changed yet
    ASSERT_TRUE(edit.ResizeObject(position, QSize(8, 5)));
    ASSERT_TRUE(edit.ResizeObject(position, QSize(8, 6)));
    const QString resized = edit.StoredWithResizes(stored);
    EXPECT_EQ(resized, QString(stored).replace(QLatin1String("\\picwgoal60\\pichgoal45"),
                                               QLatin1String("\\picwgoal120\\pichgoal90")));
    // Stored so: the next resize starts from there.
    edit.NoteStored();
    ASSERT_TRUE(edit.ResizeObject(position, QSize(4, 3)));
    EXPECT_EQ(edit.StoredWithResizes(resized), stored);
    // Anything else changed: the editor's own form is what to store.
    QTextCursor(edit.document()).insertText(QStringLiteral("x"));
    EXPECT_TRUE(edit.StoredWithResizes(resized).isNull());
}

TEST_F(NotesEditorTest, SetLinkGivesTheSelectionTheLinkAttribute)
{
    m_edit.SetAutoCheckLink(true);
    QString clicked;
    m_edit.OnUrlClick = [&](QObject *, const QString &url) { clicked = url; };
    const QByteArray before = TCVNotesCodec::ToRtf(m_edit.document());

    QTextCursor cursor(m_edit.document());
    cursor.setPosition(0);
    m_edit.setTextCursor(cursor);
    const int undoSteps = m_edit.document()->availableUndoSteps();
    m_edit.SetLink(QStringLiteral("http://127.0.0.1/x")); // no selection: nothing
    EXPECT_EQ(m_edit.document()->availableUndoSteps(), undoSteps);

    const int start = int(m_edit.document()->toPlainText().indexOf(QLatin1String("text")));
    cursor.setPosition(start);
    cursor.setPosition(start + 4, QTextCursor::KeepAnchor);
    m_edit.setTextCursor(cursor);
    m_edit.SetLink(QStringLiteral("http://127.0.0.1/x"));
    for (int i = 0; i < m_edit.document()->characterCount() - 1; ++i) {
        QTextCursor at(m_edit.document());
        at.setPosition(i + 1);
        const QTextCharFormat format = at.charFormat();
        EXPECT_EQ(format.isAnchor(), i >= start && i < start + 4) << i;
        EXPECT_TRUE(format.anchorHref().isEmpty()); // the value is not part of it
    }
    EXPECT_EQ(TCVNotesCodec::ToRtf(m_edit.document()), before);

    // A click on the linked text reports its text.
    QTextCursor middle(m_edit.document());
    middle.setPosition(start + 2);
    const QPoint at = m_edit.cursorRect(middle).center();
    QTest::mouseClick(m_edit.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicked, QStringLiteral("text"));
}

} // namespace
