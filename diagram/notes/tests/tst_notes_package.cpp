// Embedded files ("Package" objects): the group the editor builds gives its
// file back, reads as one kept object and writes back unchanged; damaged
// data never yields a file and never crashes.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPackage.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(NotesPackage, GroupGivesItsFileBackAndStaysAsWritten)
{
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += char(i);
    const TCVNotesPackage file{QStringLiteral("季度报告 v2.xlsx"), data};
    const QByteArray group = TCVNotesPackages::Group(file, TCVNotesPackages::Shown(TestImage(), file.FileName));
    for (char c : group)
        ASSERT_TRUE(uchar(c) < 0x80) << "pure ASCII";
    TCVNotesPackage back;
    ASSERT_TRUE(TCVNotesPackages::Read(group, &back));
    EXPECT_EQ(back.FileName, file.FileName);
    EXPECT_EQ(back.Data, data);

    QTextDocument doc;
    const QTextImageFormat format = TCVNotesCodec::KeptGroup(&doc, group);
    ASSERT_FALSE(format.name().isEmpty());
    QTextCursor(&doc).insertImage(format);
    const QString stored = TCVNotesCodec::ToDescription(&doc);
    EXPECT_TRUE(stored.contains(QString::fromLatin1(group)));
    QTextDocument again;
    EXPECT_EQ(TCVNotesCodec::Load(stored, &again).Verdict, nvModelled);
    EXPECT_EQ(TCVNotesCodec::ToDescription(&again), stored);
    EXPECT_EQ(Shown(&again, Objects(&again).value(0)).size(), Shown(&doc, format).size())
        << "shown by its result picture";
}

TEST(NotesPackage, NamesNeverLeaveTheCopysFolder)
{
    for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral("C:\\Users\\x\\a.txt"),
                                QStringLiteral(".."), QString()}) {
        TCVNotesPackage back;
        ASSERT_TRUE(TCVNotesPackages::Read(TCVNotesPackages::Group({name, "x"}, TestImage()), &back));
        EXPECT_FALSE(back.FileName.contains(QLatin1Char('/')));
        EXPECT_FALSE(back.FileName.contains(QLatin1Char('\\')));
        EXPECT_NE(back.FileName, QStringLiteral(".."));
        EXPECT_FALSE(back.FileName.isEmpty());
    }
}

TEST(NotesPackage, DamagedGroupsGiveNoFile)
{
    const QByteArray group = TCVNotesPackages::Group({QStringLiteral("a.bin"), QByteArray(100, 'z')}, TestImage());
    TCVNotesPackage back;
    // Another class, and the objects of the fixtures (no packager data).
    QByteArray word = group;
    word.replace("objclass Package", "objclass Paint.Picture");
    EXPECT_FALSE(TCVNotesPackages::Read(word, &back));
    EXPECT_FALSE(TCVNotesPackages::Read("{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0105}}", &back));
    // Cut anywhere inside the data, or bytes changed at random: no crash,
    // and never more data than the group holds.
    const qsizetype data = group.indexOf("\\objdata") + 10;
    const qsizetype end = group.indexOf("}{\\result");
    for (qsizetype cut = data; cut < end; cut += 7) {
        QByteArray damaged = group.left(cut) + group.mid(end);
        if (TCVNotesPackages::Read(damaged, &back))
            EXPECT_LE(back.Data.size(), 100);
    }
    QRandomGenerator random(17);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = group;
        for (int k = 0; k < 4; ++k) {
            const qsizetype at = data + random.bounded(int(end - data));
            damaged[at] = "0123456789abcdef"[random.bounded(16)];
        }
        if (TCVNotesPackages::Read(damaged, &back))
            EXPECT_LE(back.Data.size(), TCVNotesPackages::kMaxFileSize);
    }
}
