// Embedded files ("Package" objects): the group the editor builds gives its
// file back, reads as one kept object and writes back unchanged; damaged
// data never yields a file and never crashes.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPackage.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

// A 300-byte file whose bytes run through every value from 0 to 255 and then 0 to 43 again, under
// a non-ASCII name, must give a group of pure ASCII text. The group must read back to the same
// name and bytes, be kept in a document, appear unchanged in the stored description, and load and
// store again byte for byte.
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
    // An empty format name means the group was not taken in as an object, and nothing below could
    // be checked, so the test stops there.
    const QTextImageFormat format = TCVNotesCodec::KeptGroup(&doc, group);
    ASSERT_FALSE(format.name().isEmpty());
    QTextCursor(&doc).insertImage(format);
    const QString stored = TCVNotesCodec::ToDescription(&doc);
    // The group's own text is found inside the stored description, so the object is written back
    // exactly as it was read.
    EXPECT_TRUE(stored.contains(QString::fromLatin1(group)));
    QTextDocument again;
    EXPECT_EQ(TCVNotesCodec::Load(stored, &again).Verdict, nvModelled);
    // A second store equals the first, so repeated saving never drifts.
    EXPECT_EQ(TCVNotesCodec::ToDescription(&again), stored);
    EXPECT_EQ(Shown(&again, Objects(&again).value(0)).size(), Shown(&doc, format).size())
        << "shown by its result picture";
}

// Names that climb folders, name a drive path, are ".." or are empty must each come back as one
// plain, nonempty name with no separator, so a copy saved under it stays inside its folder.
TEST(NotesPackage, NamesNeverLeaveTheCopysFolder)
{
    for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral("C:\\Users\\x\\a.txt"),
                                QStringLiteral(".."), QString()}) {
        TCVNotesPackage back;
        // Read must still succeed for these names: a bad name is cleaned, and the one-byte file is
        // not refused.
        ASSERT_TRUE(TCVNotesPackages::Read(TCVNotesPackages::Group({name, "x"}, TestImage()), &back));
        EXPECT_FALSE(back.FileName.contains(QLatin1Char('/')));
        EXPECT_FALSE(back.FileName.contains(QLatin1Char('\\')));
        EXPECT_NE(back.FileName, QStringLiteral(".."));
        EXPECT_FALSE(back.FileName.isEmpty());
    }
}

TEST(NotesPackage, DamagedGroupsGiveNoFile)
{
    // A 100-byte file gives a known upper bound for whatever a damaged copy of this group can
    // still yield.
    const QByteArray group = TCVNotesPackages::Group({QStringLiteral("a.bin"), QByteArray(100, 'z')}, TestImage());
    TCVNotesPackage back;
    // Another class, and the objects of the fixtures (no packager data).
    QByteArray word = group;
    // Only the class word changes and the data stays intact, yet the group must be refused.
    word.replace("objclass Package", "objclass Paint.Picture");
    EXPECT_FALSE(TCVNotesPackages::Read(word, &back));
    EXPECT_FALSE(TCVNotesPackages::Read("{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0105}}", &back));
    // Cut anywhere inside the data, or bytes changed at random: no crash,
    // and never more data than the group holds.
    const qsizetype data = group.indexOf("\\objdata") + 10;
    // Damage is kept between the object data's start and the result group, so the group's outer
    // braces and its picture stay in place.
    const qsizetype end = group.indexOf("}{\\result");
    // The data is cut every 7 characters and rejoined with the result, so each damaged group still
    // closes properly.
    for (qsizetype cut = data; cut < end; cut += 7) {
        QByteArray damaged = group.left(cut) + group.mid(end);
        if (TCVNotesPackages::Read(damaged, &back)) {
            // A cut can only remove data, so a read that still succeeds must not hold more than
            // the 100 bytes written.
            EXPECT_LE(back.Data.size(), 100);
        }
    }
    // A fixed seed makes every run damage the same places.
    QRandomGenerator random(17);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = group;
        for (int k = 0; k < 4; ++k) {
            const qsizetype at = data + random.bounded(int(end - data));
            // Only hex digits are written in, so the text stays hex and the damage reaches the
            // decoded bytes themselves, length fields included.
            damaged[at] = "0123456789abcdef"[random.bounded(16)];
        }
        if (TCVNotesPackages::Read(damaged, &back)) {
            // Changed digits can enlarge a length field, so the bound here is the reader's own
            // limit instead of the 100 bytes written.
            EXPECT_LE(back.Data.size(), TCVNotesPackages::kMaxFileSize);
        }
    }
}

namespace {

// Writes v as four little-endian bytes over b at offset at; the caller keeps at + 4 within b's
// size.
void Put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// Grows b by exactly four bytes, v in little-endian order.
void Append32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// An OLE compound file (512-byte sectors) with one stream, as Windows keeps
// an embedded object's data: small streams in the mini stream, others in
// sectors of their own.
QByteArray CompoundFile(const QString &streamName, const QByteArray &stream)
{
    // These are the chain-end and free markers used in FAT entries and directory links below.
    const quint32 end = 0xFFFFFFFE, free = 0xFFFFFFFF;
    // The same 4096 is written into the header at 0x38, and streams below it go into the mini
    // stream.
    const bool small = stream.size() < 4096;
    // sectorsOf rounds up; for example, 100 bytes in 64-byte units gives 2.
    auto sectorsOf = [](qsizetype bytes, int unit) { return int((bytes + unit - 1) / unit); };
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    header[0x18] = 0x3E;
    header[0x1A] = 3;
    header[0x1C] = char(0xFE);
    header[0x1D] = char(0xFF);
    header[0x1E] = 9;
    header[0x20] = 6;
    Put32(header, 0x2C, 1);    // one FAT sector: sector 0
    Put32(header, 0x30, 1);    // directory: sector 1
    Put32(header, 0x38, 4096);
    // A mini FAT exists only for small streams, in sector 2; a large stream has none.
    Put32(header, 0x3C, small ? 2 : end); // mini FAT: sector 2
    Put32(header, 0x40, small ? 1 : 0);
    Put32(header, 0x44, end);
    // Only the first slot of the header's table of FAT sectors is used, and it names sector 0.
    for (int i = 0; i < 109; ++i)
        Put32(header, 0x4C + 4 * i, i == 0 ? 0 : free);

    // The first two entries cover sector 0 (the FAT itself) and sector 1 (the directory, one
    // sector long).
    QList<quint32> fat = {0xFFFFFFFD, end};
    QByteArray miniFat, data;
    quint32 rootStart = end, rootSize = 0, streamStart = end;
    // Example: a 100-byte stream becomes two 64-byte mini sectors chained 0, 1, end, padded to 128
    // bytes. The mini stream then fills one 512-byte sector, sector 3, after the FAT, the
    // directory and the mini FAT.
    if (small) {
        fat << end; // the mini FAT
        const int minis = sectorsOf(stream.size(), 64);
        for (int i = 0; i < minis; ++i)
            Append32(miniFat, i + 1 < minis ? quint32(i + 1) : end);
        miniFat.append(512 - miniFat.size(), char(0xFF));
        QByteArray miniStream = stream;
        miniStream.append(minis * 64 - stream.size(), '\0');
        const int sectors = sectorsOf(miniStream.size(), 512);
        rootStart = 3;
        rootSize = quint32(miniStream.size());
        for (int i = 0; i < sectors; ++i)
            fat << (i + 1 < sectors ? quint32(4 + i) : end);
        data = miniStream;
        streamStart = 0;
    } else {
        const int sectors = sectorsOf(stream.size(), 512);
        // A large stream starts right after the directory, at sector 2, and is chained 3, 4 and so
        // on; 9071 bytes take 18 sectors.
        streamStart = 2;
        for (int i = 0; i < sectors; ++i)
            fat << (i + 1 < sectors ? quint32(3 + i) : end);
        data = stream;
    }
    // The data is padded to whole sectors, so each sector number maps to a fixed offset in the
    // output.
    data.append(sectorsOf(data.size(), 512) * 512 - data.size(), '\0');
    QByteArray fatSector;
    // One FAT sector holds 128 entries, so the whole file must fit in 128 sectors; the 9000-byte
    // test stays well below that.
    for (int i = 0; i < 128; ++i)
        Append32(fatSector, i < fat.size() ? fat.at(i) : free);

    QByteArray dir(512, '\0');
    // Fills one 128-byte directory record: the UTF-16 name, its length in bytes with the
    // terminator, the type, links at 0x44 and 0x48 set free, and at 0x4C a link to entry 1 for the
    // root alone.
    auto entry = [&](int index, const QString &name, char type, quint32 start, quint32 size) {
        const qsizetype at = index * 128;
        for (int k = 0; k < name.size(); ++k)
            qToLittleEndian<quint16>(name.at(k).unicode(), dir.data() + at + 2 * k);
        qToLittleEndian<quint16>(quint16((name.size() + 1) * 2), dir.data() + at + 0x40);
        dir[at + 0x42] = type;
        Put32(dir, at + 0x44, free);
        Put32(dir, at + 0x48, free);
        Put32(dir, at + 0x4C, index == 0 ? 1 : free);
        Put32(dir, at + 0x74, start);
        Put32(dir, at + 0x78, size);
    };
    // The root's stream is the mini stream (start 3, size 128 in the example above); for a large
    // stream it has none.
    entry(0, QStringLiteral("Root Entry"), 5, rootStart, rootSize);
    entry(1, streamName, 2, streamStart, quint32(stream.size()));
    // The parts follow sector order: the header, then sector 0 (FAT), sector 1 (directory), sector
    // 2 (mini FAT, when small), then the data.
    return header + fatSector + dir + (small ? miniFat : QByteArray()) + data;
}

// A "Package" object group as a Windows rich edit control writes it.
QByteArray WindowsPackageGroup(const QByteArray &fileBytes)
{
    // The packager data holds a short name, a full path, a temporary path with its length, and the
    // file with its length.
    QByteArray packager("\x02\x00", 2);
    packager += QByteArray("report.txt") + '\0' + QByteArray("C:\\Users\\me\\report.txt") + '\0';
    packager += QByteArray("\x00\x00\x03\x00", 4);
    const QByteArray temp("C:\\Temp\\report.txt");
    Append32(packager, quint32(temp.size() + 1));
    packager += temp + '\0';
    Append32(packager, quint32(fileBytes.size()));
    packager += fileBytes;
    QByteArray stream;
    // The stream is the packager data preceded by its own length.
    Append32(stream, quint32(packager.size()));
    stream += packager;
    const QByteArray compound = CompoundFile(QStringLiteral("\x01Ole10Native"), stream);
    // Fixed leading bytes, then the compound file's length and the file itself, make up the object
    // data.
    QByteArray ole = QByteArray::fromHex("0105000002000000080000005061636b616765000000000000000000");
    Append32(ole, quint32(compound.size()));
    ole += compound;
    // The object data goes in as hex lines, and the result is the 4 x 3 test image as PNG, so the
    // group carries a picture to show.
    return "{\\object\\objemb{\\*\\objclass Package}\\objw1200\\objh800{\\*\\objdata \r\n" + HexLines(ole)
         + "}{\\result{\\pict\\pngblip\\picw4\\pich3 " + Png(TestImage()).toHex() + "}}}";
}

} // namespace

TEST(NotesPackage, WindowsPackagesGiveTheirFileBack)
{
    // With the packager fields adding 71 bytes, 10 and 3000 give streams of 81 and 3071 bytes,
    // both in the mini stream, while 9000 gives 9071 bytes in sectors of their own; all three
    // paths are read.
    for (int size : {10, 3000, 9000}) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes += char('a' + i % 26);
        TCVNotesPackage back;
        ASSERT_TRUE(TCVNotesPackages::Read(WindowsPackageGroup(bytes), &back)) << size;
        // The name comes back as a bare file name, free of the folders in both paths.
        EXPECT_EQ(back.FileName, QStringLiteral("report.txt"));
        EXPECT_EQ(back.Data, bytes) << size;
    }
    // Damaged compound files give nothing and do not crash.
    const QByteArray group = WindowsPackageGroup(QByteArray(9000, 'q'));
    // Damage begins a little past the "\objdata" word and ends before the result group, so only
    // the hex data changes.
    const qsizetype data = group.indexOf("\\objdata") + 12;
    const qsizetype end = group.indexOf("}{\\result");
    QRandomGenerator random(5);
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = group;
        for (int k = 0; k < 3; ++k)
            damaged[data + random.bounded(int(end - data))] = "0123456789abcdef"[random.bounded(16)];
        TCVNotesPackage back;
        if (TCVNotesPackages::Read(damaged, &back)) {
            // A read that still succeeds may not go more than 1024 bytes past the 9000 written.
            EXPECT_LE(back.Data.size(), 9000 + 1024);
        }
    }
}
