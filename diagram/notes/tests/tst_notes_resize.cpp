// Pictures and objects shown at a new size: the note stores the size and
// reads it back; the picture's bytes and everything else stay as they were.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPackage.h"
#include "CVNotesPictureSize.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The note with the picture or object at `index` shown at `size`.
QByteArray ResizedNote(const QString &note, int index, QSize size, QTextDocument *doc)
{
    TCVNotesCodec::Load(note, doc);
    QTextCursor cursor(doc);
    int seen = 0;
    // A QTextDocument always ends with a paragraph separator, so the scan stops one character
    // short of the count.
    for (int pos = 0; pos < doc->characterCount() - 1; ++pos) {
        // seen counts every object character passed, and the post-increment makes the first one
        // index 0. If no object has that index, the note is written back unchanged.
        if (doc->characterAt(pos) != QChar::ObjectReplacementCharacter || seen++ != index)
            continue;
        cursor.setPosition(pos);
        // Exactly one character is selected, so the new format reaches the object alone.
        cursor.setPosition(pos + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(TCVNotesPictureSize::Resized(cursor.charFormat().toImageFormat(), size));
        break;
    }
    return TCVNotesCodec::ToRtf(doc);
}

} // namespace

TEST(NotesResize, StoredSizeComesBackWithTheSameBytes)
{
    const QImage image = TestImage();
    QTextDocument inserted; // a picture inserted in the editor
    QTextCursor(&inserted).insertImage(TCVNotesCodec::NewPicture(&inserted, Png(image)));
    const QByteArray object = TCVNotesPackages::Group({QStringLiteral("a.txt"), "abc"}, image);
    const QList<TNotesFixture> fixtures = NotesFixtures();
    const struct
    {
        const char *Name;
        QString Note;
        QByteArray Data; // the picture's data as stored, found again after resizing
    } cases[] = {
        {"inserted", TCVNotesCodec::ToDescription(&inserted), HexLines(Png(image))},
        {"rich edit metafile with goal size", fixtures.at(2).Description, HexLines(WmfWithDib(Dib(image)))},
        {"png and jpeg", fixtures.at(3).Description, HexLines(Png(image))},
        {"dib without goal size", fixtures.at(6).Description, HexLines(Dib(image))},
        {"scaled", QString::fromLatin1("{\\rtf1 a{\\pict\\pngblip\\picscalex50\\picscaley200\\picwgoal600\\pichgoal450 "
                                       + HexLines(Png(image)) + "}b\\par}"), HexLines(Png(image))},
        {"embedded file", QString::fromLatin1("{\\rtf1 " + object + "\\par}"), object.mid(object.indexOf("{\\*\\objdata"), 200)},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        // A size of 0 x 0 gives a reference written from the same note with only its size words
        // different.
        const QByteArray before = ResizedNote(c.Note, 0, QSize(0, 0), &doc); // bounded to 1 x 1
        // doc ends up holding the 7 x 9 version, which the reopened note is compared with below.
        const QByteArray after = ResizedNote(c.Note, 0, QSize(7, 9), &doc);
        // The picture's stored data, or a 200-character slice of the object data, survives the
        // resize unchanged.
        EXPECT_TRUE(after.contains(c.Data)) << c.Name;
        // Reopened: the same shown size, and the same picture on screen.
        QTextDocument reopened;
        TCVNotesCodec::Load(QString::fromLatin1(after), &reopened);
        const QList<QTextImageFormat> objects = Objects(&reopened);
        ASSERT_FALSE(objects.isEmpty()) << c.Name;
        EXPECT_EQ(QSizeF(objects[0].width(), objects[0].height()), QSizeF(7, 9)) << c.Name;
        // Resizing changes only the shown size; the picture's own size is the same before and
        // after the write.
        EXPECT_EQ(TCVNotesPictureSize::OwnSize(&reopened, objects[0]),
                  TCVNotesPictureSize::OwnSize(&doc, Objects(&doc).at(0)))
            << c.Name;
        // Writing the reopened note gives the same bytes, so the new size words are stable.
        EXPECT_EQ(TCVNotesCodec::ToRtf(&reopened), after) << c.Name;
        EXPECT_EQ(TCVNotesCodec::PlainText(&reopened), TCVNotesCodec::PlainText(&doc)) << c.Name;
        // Nothing but size words changed: the same bytes once they are
        // taken out of both.
        const auto withoutSizes = [](QByteArray rtf) {
            static const QRegularExpression words(
                QStringLiteral("\\\\(picwgoal|pichgoal|picscalex|picscaley|objw|objh)-?\\d+"));
            return QString::fromLatin1(rtf).remove(words);
        };
        EXPECT_EQ(withoutSizes(after), withoutSizes(before)) << c.Name;
        QTextDocument tiny;
        TCVNotesCodec::Load(QString::fromLatin1(before), &tiny);
        // The zero size came out as width 1, not 0.
        EXPECT_EQ(Objects(&tiny).at(0).width(), 1.0) << c.Name;
    }
}

// For 150 x 300, goal and object size words are replaced where present or added right after \pict,
// and scale words are reset to 100. Lookalikes such as "\picwgoals7", the escaped backslash and
// the blipuid group stay as they were.
TEST(NotesResize, GroupsGetTheirSizeWordsOnly)
{
    const struct
    {
        QByteArray Group;
        QByteArray Resized;
    } cases[] = {
        {"{\\pict\\pngblip\\picw4\\pich3 0a0b}", "{\\pict\\picwgoal150\\pichgoal300\\pngblip\\picw4\\pich3 0a0b}"},
        {"{\\pict\\wmetafile8\\picwgoal60\\pichgoal45\\picscalex-5 0a}",
         "{\\pict\\wmetafile8\\picwgoal150\\pichgoal300\\picscalex100 0a}"},
        {"{\\object\\objemb\\objw60\\objh45\\objscalex50{\\*\\objdata 0102}{\\result{\\pict\\pngblip\\picwgoal60 ff}}}",
         "{\\object\\objemb\\objw150\\objh300\\objscalex100{\\*\\objdata 0102}{\\result{\\pict\\pichgoal300\\pngblip"
         "\\picwgoal150 ff}}}"},
        {"{\\pict\\pngblip{\\*\\blipuid 00ff}\\picwgoal1 \\\\ \\picwgoals7 x}",
         "{\\pict\\pichgoal300\\pngblip{\\*\\blipuid 00ff}\\picwgoal150 \\\\ \\picwgoals7 x}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCVNotesPictureSize::ResizedGroup(c.Group, QSize(150, 300)), c.Resized) << c.Group.constData();
}
