// The shared helpers: program folder, shell open with its safety rules,
// folder dialog, version record, MD5 and Base64.
#include "CVScriptedPrompt.h"
#include "ORBFuncUtils.h"
#include "UrlRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// AppPath must equal Qt's program folder with exactly one slash added, so callers can append a
// file name to it directly and never get a doubled slash.
TEST(FuncUtils, AppPathIsProgramFolderWithOneSlash)
{
    EXPECT_EQ(AppFileName(), QCoreApplication::applicationFilePath());
    const QString path = AppPath();
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + u'/');
    EXPECT_FALSE(path.endsWith(QLatin1String("//")));
}

// SetAppPath replaces the folder AppPath reports and gives it one trailing slash whether or not
// the argument had one. AppFileName keeps naming the real program. An empty string drops the
// override, and AppPath returns to the value saved in own.
TEST(FuncUtils, AppPathFollowsAMovedProgramFolderUntilRestored)
{
    const QString own = AppPath();
    QTemporaryDir dir;
    SetAppPath(dir.path());
    EXPECT_EQ(AppPath(), dir.path() + u'/');
    SetAppPath(dir.path() + u'/');
    EXPECT_EQ(AppPath(), dir.path() + u'/');
    EXPECT_EQ(AppFileName(), QCoreApplication::applicationFilePath());
    // Without this reset the moved folder would stay in effect for every later test in the same
    // process.
    SetAppPath(QString());
    EXPECT_EQ(AppPath(), own);
}

// MD5S returns the digest as 32 lowercase hex characters. The inputs run from empty to 80 bytes,
// which is longer than one 64-byte MD5 block, so padding that crosses a block boundary is checked
// too.
TEST(FuncUtils, Md5MatchesRfc1321Vectors)
{
    const struct { const char *input; const char *digest; } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The input is streamed after the expectation so that a mismatch names the vector that failed.
    for (const auto &v : vectors)
        EXPECT_EQ(MD5S(QByteArray(v.input)), QLatin1String(v.digest)) << v.input;
    // Text is hashed as its UTF-8 bytes.
    EXPECT_EQ(MD5S(QStringLiteral("中文笔记")), QStringLiteral("f7ba957d427e15a9f1f4a6eef88903e6"));
}

// EncodeBase64 inserts CRLF after every 76 output characters (57 input bytes), and also after a
// final line that is exactly full. A zero byte encodes as 'A', so each expected value is only a
// count of 'A's, '=' signs and breaks.
TEST(FuncUtils, Base64BreaksLinesAfterEvery76Characters)
{
    // One 200-byte buffer of zeros serves every case, since each call reads only its first size
    // bytes. For 56 bytes, the first 54 make 72 characters and the last 2 make "AAA=", which is 76
    // in all, so the break falls right after the padding. For 58 bytes, a full line is followed by
    // "AA==" for the extra byte.
    const QByteArray zeros(200, '\0');
    const QByteArray line = QByteArray(76, 'A') + "\r\n";
    const struct { int size; QByteArray expected; } cases[] = {
        {0, QByteArray()},
        {1, "AA=="},
        {2, "AAA="},
        {56, QByteArray(75, 'A') + "=\r\n"}, // 76 characters, padding included
        {57, line},              // exactly one full line: the break follows it
        {58, line + "AA=="},
        {114, line + line},
        {115, line + line + "AA=="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeBase64(zeros.constData(), c.size), c.expected) << c.size;
    EXPECT_EQ(EncodeBase64("foobar", 6), QByteArray("Zm9vYmFy"));
    EXPECT_EQ(EncodeBase64("fooba", 5), QByteArray("Zm9vYmE="));
    // 0xFB 0xFF splits into the 6-bit values 62, 63 and a zero-padded 60, which shows the standard
    // alphabet with '+' and '/' is used.
    EXPECT_EQ(EncodeBase64("\xFB\xFF", 2), QByteArray("+/8="));
    // A null buffer gives an empty result whatever size is passed.
    EXPECT_EQ(EncodeBase64(nullptr, 5), QByteArray());
}

// GetVerInfo reads one named value from a version record stamped into a built library, and key
// lookup ignores case. An absent key gives an empty string, and so does any file that has no
// well-formed record.
TEST(FuncUtils, GetVerInfoReadsStampedRecordOnly)
{
    const QString stamped = QStringLiteral(CV_INSTALL_DIR "/libCVCommon.so");
    ASSERT_TRUE(QFile::exists(stamped));
    EXPECT_EQ(GetVerInfo(stamped, QStringLiteral("FileVersion")), QStringLiteral(CV_FILE_VERSION));
    EXPECT_EQ(GetVerInfo(stamped, QStringLiteral("fileversion")), QStringLiteral(CV_FILE_VERSION));
    EXPECT_EQ(GetVerInfo(stamped, QStringLiteral("ProductName")), QStringLiteral("Corvanta"));
    EXPECT_EQ(GetVerInfo(stamped, QStringLiteral("InternalName")), QStringLiteral("CVCommon"));
    EXPECT_EQ(GetVerInfo(stamped, QStringLiteral("NoSuchKey")), QString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(stamped);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray image = source.readAll();
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QByteArray badOffset = image;
    // In a 64-bit ELF header, bytes 40 to 47 hold the section header table's offset. Filling them
    // with 0x7F points it far beyond the file, so the reader has to check bounds before following
    // it.
    for (int i = 40; i < 48; ++i) // section table far past the end
        badOffset[i] = char(0x7F);
    QByteArray noMagic = image;
    // The explicit length of 17 keeps the embedded NUL in the pattern, so the match is the
    // record's start followed by its first key. Changing that first byte leaves the record intact
    // except for its magic.
    const int record = noMagic.indexOf(QByteArray("CVVR1\0CompanyName", 17)); // the section, not the reader's constant
    // A positive index rules out both "not found" (-1) and a match at the file's start, where the
    // ELF header sits.
    ASSERT_GT(record, 0);
    noMagic[record] = 'X';

    // Each entry is a different way a record can be absent or out of reach. They include a text
    // file that holds only the key's name, files cut to 64 bytes or to half, the broken offset and
    // magic from above, an empty file, a missing path, a folder and an empty name.
    const QString unreadable[] = {
        QCoreApplication::applicationFilePath(), // an ELF file without a record
        write(QStringLiteral("notes.txt"), "FileVersion\0" "9.9\0"),
        write(QStringLiteral("head.so"), image.left(64)),
        write(QStringLiteral("half.so"), image.left(image.size() / 2)),
        write(QStringLiteral("offset.so"), badOffset),
        write(QStringLiteral("nomagic.so"), noMagic),
        write(QStringLiteral("empty.so"), QByteArray()),
        dir.filePath(QStringLiteral("missing.so")),
        dir.path(),
        QString(),
    };
    for (const QString &file : unreadable)
        EXPECT_EQ(GetVerInfo(file, QStringLiteral("FileVersion")), QString()) << qPrintable(file);
}

TEST(FuncUtils, ShellOpensOnlySafeTargets)
{
    // javascript and smb are in the recorder's list too, so their empty results below come from
    // Shell and not from the recorder.
    UrlRecorder desktop({"http", "https", "ftp", "mailto", "file", "smb", "javascript"});
    CVScriptedPrompt prompt;
    QTemporaryDir dir;
    // Every file gets the same shell line, so only the permission bits and the file name tell the
    // script apart from the document.
    auto makeFile = [&](const QString &name, QFile::Permissions extra) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | extra);
        return f.fileName();
    };
    // The Chinese name with a space checks that a local path becomes a correctly encoded file URL.
    const QString document = makeFile(QStringLiteral("计划 notes.txt"), {});
    const QString script = makeFile(QStringLiteral("run.sh"), QFile::ExeOwner);
    const QString launcher = makeFile(QStringLiteral("app.desktop"), {});

    const struct { QString target; QString opened; } cases[] = {
        {QStringLiteral("https://example.com/a?b=1"), QStringLiteral("https://example.com/a?b=1")},
        {QStringLiteral(" http://example.com "), QStringLiteral("http://example.com")},
        {QStringLiteral("ftp://example.com/f"), QStringLiteral("ftp://example.com/f")},
        {QStringLiteral("mailto:a@example.com"), QStringLiteral("mailto:a@example.com")},
        {QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com")},
        {document, QUrl::fromLocalFile(document).toString()},
        {QUrl::fromLocalFile(document).toString(), QUrl::fromLocalFile(document).toString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("smb://host/share"), QString()},
        {dir.filePath(QStringLiteral("missing.txt")), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        desktop.opened.clear();
        Shell(c.target);
        EXPECT_EQ(desktop.opened, c.opened.isEmpty() ? QStringList() : QStringList(c.opened))
                << qPrintable(c.target);
    }
    // None of these targets, the existing document included, may raise a question.
    EXPECT_TRUE(prompt.requests.isEmpty());

    // Executable files: opened only when the user agrees.
    desktop.opened.clear();
    Shell(script);   // unscripted answer: no
    // app.desktop has no execute bit yet is still asked about, so the check covers desktop entries
    // and not only executable permissions.
    Shell(launcher); // desktop entries would launch a program
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Each refusal came from a question, one message per call.
    EXPECT_EQ(prompt.messages().size(), 2);
    // With a yes queued, the same script is opened as a file URL, and the question named the file.
    prompt.messageAnswers << CVPrompt::IDYES;
    Shell(script);
    EXPECT_EQ(desktop.opened, QStringList(QUrl::fromLocalFile(script).toString()));
    EXPECT_TRUE(prompt.messages().last().contains(QStringLiteral("run.sh")));
}

// SelFolder asks the prompt for a directory under the given title and returns the answer, or an
// empty string when there is none. The first call has no scripted answer, and both calls are
// recorded as requests.
TEST(FuncUtils, SelFolderAnswersChosenFolderOrEmpty)
{
    CVScriptedPrompt prompt;
    EXPECT_EQ(SelFolder(nullptr, QStringLiteral("选择文件夹"), false), QString());
    prompt.fileAnswers << QStringLiteral("/home/user/导图");
    EXPECT_EQ(SelFolder(nullptr, QStringLiteral("选择文件夹"), false), QStringLiteral("/home/user/导图"));
    ASSERT_EQ(prompt.requests.size(), 2);
    EXPECT_EQ(prompt.requests.at(0).kind, CVScriptedPrompt::Directory);
    EXPECT_EQ(prompt.requests.at(0).text, QStringLiteral("选择文件夹"));
}

// With its third argument true, SelFolder asks for a file or a directory instead. The scripted
// answer is used up by the first call, so the second returns empty.
TEST(FuncUtils, SelFolderWithFilesTakesAFileOrAFolder)
{
    {
        // The scripted prompt lives only in this block, so the calls after it reach the real
        // QFileDialog.
        CVScriptedPrompt prompt;
        prompt.fileAnswers << QStringLiteral("/home/user/导图.cv");
        EXPECT_EQ(SelFolder(nullptr, QStringLiteral("选择"), true), QStringLiteral("/home/user/导图.cv"));
        EXPECT_EQ(SelFolder(nullptr, QStringLiteral("选择"), true), QString());
        ASSERT_EQ(prompt.requests.size(), 2);
        EXPECT_EQ(prompt.requests.at(0).kind, CVScriptedPrompt::FileOrDirectory);
        EXPECT_EQ(prompt.requests.at(0).text, QStringLiteral("选择"));
    }
    // The real dialog, driven offscreen: a file and a folder are both
    // answers; a name of nothing keeps it open; a cancel answers nothing.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath(QStringLiteral("笔记.txt"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const struct
    {
        const char *Select; // nullptr: cancel
        const char *Answer;
    } cases[] = {
        {"笔记.txt", "笔记.txt"},
        {"sub", "sub"},
        {"missing.txt", nullptr},
        {nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Select ? c.Select : "cancel");
        bool stayedOpen = false;
        // A zero timer fires only once SelFolder's modal dialog is running its event loop, so the
        // lambda finds the dialog as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // If ShowDirsOnly were set, no file could be chosen at all.
            EXPECT_FALSE(dialog->testOption(QFileDialog::ShowDirsOnly));
            dialog->setDirectory(dir.path());
            if (c.Select) {
                dialog->selectFile(QString::fromUtf8(c.Select));
                QMetaObject::invokeMethod(dialog, "accept"); // as the button does
            }
            // A dialog still visible after accept refused the name. Rejecting it ends the modal
            // loop, so SelFolder returns and the test cannot hang. In the cancel case nothing was
            // accepted, so this reject is the cancel.
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                dialog->reject();
        });
        const QString chosen = SelFolder(nullptr, QStringLiteral("选择"), true);
        EXPECT_EQ(chosen, c.Answer ? dir.filePath(QString::fromUtf8(c.Answer)) : QString());
        // stayedOpen is true for the missing name and for cancel, the two cases that give no
        // answer.
        EXPECT_EQ(stayedOpen, c.Answer == nullptr);
    }
}
