// Notes through the real map writer and reader: the RTF this editor writes
// comes back unchanged, "]]>" in the text (which the writer must split over
// two CDATA sections) included.

#include "CVNotesCodec.h"
#include "FormatsTestSupport.h"

#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(NotesMapFile, RtfWithCdataEndComesBack)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("a]]>b 中文 {x}\\ "));
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    cursor.insertImage(TCVNotesCodec::NewPicture(&doc, image));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("]]>"));
    const QString notes = TCVNotesCodec::ToDescription(&doc);
    ASSERT_TRUE(notes.contains(QLatin1String("a]]>b")));

    TempFolder dir;
    const QString file = dir.File(QStringLiteral("notes.cv"));
    {
        TestHost host;
        TORBMainNode *main = MakeMain(host.NewSheet(QStringLiteral("s")), QStringLiteral("M"), 100, 100);
        TORBChildNode *topic = MakeTopic(main, QStringLiteral("T"), 300, 100);
        topic->SetDescription(notes);
        topic->SetHint(TCVNotesCodec::Hint(TCVNotesCodec::PlainText(&doc)));
        host.Manager().FileName = file;
        host.Manager().Save();
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("a]]]]><![CDATA[>b"));

    TestHost reopened;
    reopened.Manager().FileName = file;
    reopened.Manager().Open();
    TORBGraphicNode *topic = reopened.Sheet(0)->GetItem(0)->FirstChild();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->Description(), notes);
    // The hint is XML text; its CR is written as a reference, so CR LF stays.
    EXPECT_EQ(topic->Hint(), QStringLiteral("a]]>b 中文 {x}\\ \r\n]]>"));
    QTextDocument read;
    EXPECT_EQ(TCVNotesCodec::Load(topic->Description(), &read).Verdict, nvModelled);
    EXPECT_EQ(TCVNotesCodec::ToDescription(&read), notes);
}
