// The settings file class on hand-written files: order, case, booleans and
// integers, atomic writes that keep what others wrote; and the snapshot that
// reads many values with one look at the file.
#include "CVError.h"
#include "CVIniFile.h"
#include "CVIniSnapshot.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Every call rewrites the same Corvanta.ini, so a second call starts the file over.
    QString writeFile(const QByteArray &bytes)
    {
        QFile f(dir.filePath(QStringLiteral("Corvanta.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A missing or unreadable file reads as empty bytes.
    QByteArray readFile(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The sample holds what hand editing leaves: a comment, CRLF endings and spaces around '='. It
// also has a word where a number is expected, a blank line, section names that differ in case, a
// $-prefixed hex number and a number too large for a 32-bit int.
const QByteArray kHandWritten =
        "; written by hand\r\n"
        "[Normal]\r\n"
        "CloseAppTip=0\r\n"
        "cvext = 1\r\n"
        "CVUpdate=yes\r\n"
        "ExplorerPath=/home/用户/导图\r\n"
        "\r\n"
        "[Zeta]\r\n"
        "b=2\r\n"
        "a=1\r\n"
        "[alpha]\r\n"
        "Hex=$1F\r\n"
        "Neg=-12\r\n"
        "Big=99999999999\r\n";

} // namespace

TEST_F(IniFileTest, ReadsHandWrittenFileInOrderWithoutRegardToCase)
{
    CVIniFile ini(writeFile(kHandWritten));
    // Sections and keys come back in file order and with the file's spelling, while lookups in any
    // case find them. "cvext = 1" is found as CVExt, so spaces around a key are dropped.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Normal", "Zeta", "alpha"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("zeta")), QStringList({"b", "a"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NORMAL"), QStringLiteral("explorerpath")),
              QStringLiteral("/home/用户/导图"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("ALPHA")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("normal"), QStringLiteral("CVExt")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("CloseAppTip")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Nope"), QStringLiteral("x"), QStringLiteral("def")),
              QStringLiteral("def"));

    // Booleans are integers: 0 is false, any other integer true, the rest default.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CVExt"), false));
    // "yes" is not an integer, so each call returns the default it was given: true here and false
    // in the next call.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CVUpdate"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CVUpdate"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("Missing"), true));

    // $1F is hex for 31. 99999999999 does not fit an int and falls back to the default, as the
    // path does.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("alpha"), QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("alpha"), QStringLiteral("Neg"), 0), -12);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("alpha"), QStringLiteral("Big"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Normal"), QStringLiteral("ExplorerPath"), 7), 7);
}

TEST_F(IniFileTest, WritesKeepOrderForeignLinesAndOtherWritersKeys)
{
    const QString name = writeFile(kHandWritten);
    // Two objects on one file act as two separate writers.
    CVIniFile shell(name);
    CVIniFile editor(name);

    shell.WriteBool(QStringLiteral("normal"), QStringLiteral("CLOSEAPPTIP"), true);
    // Each write reads the file again first. The editor's change keeps the shell's CloseAppTip,
    // and the shell's next write keeps the editor's path.
    editor.WriteString(QStringLiteral("Normal"), QStringLiteral("ExplorerPath"), QStringLiteral("/srv/maps"));
    shell.WriteBool(QStringLiteral("Normal"), QStringLiteral("NewKey"), false);
    editor.WriteInteger(QStringLiteral("Editor"), QStringLiteral("Width"), 640);

    // A changed key keeps its line and the file's spelling, and a new key goes after the section's
    // last key, before the blank line. A new section is added at the end after a blank line. CRLF
    // endings and untouched lines stay byte for byte.
    const QByteArray expected =
            "; written by hand\r\n"
            "[Normal]\r\n"
            "CloseAppTip=1\r\n"
            "cvext = 1\r\n"
            "CVUpdate=yes\r\n"
            "ExplorerPath=/srv/maps\r\n"
            "NewKey=0\r\n"
            "\r\n"
            "[Zeta]\r\n"
            "b=2\r\n"
            "a=1\r\n"
            "[alpha]\r\n"
            "Hex=$1F\r\n"
            "Neg=-12\r\n"
            "Big=99999999999\r\n"
            "\r\n"
            "[Editor]\r\n"
            "Width=640\r\n";
    EXPECT_EQ(readFile(name), expected);
    // Reads are not cached either: shell sees the value that editor wrote.
    EXPECT_EQ(shell.ReadString(QStringLiteral("Normal"), QStringLiteral("ExplorerPath")), QStringLiteral("/srv/maps"));

    // Deleting and erasing match names in any case, and the lines before the erased section stay
    // as they were.
    shell.DeleteKey(QStringLiteral("zeta"), QStringLiteral("B"));
    shell.EraseSection(QStringLiteral("ALPHA"));
    EXPECT_EQ(shell.ReadSections(), QStringList({"Normal", "Zeta", "Editor"}));
    EXPECT_EQ(shell.ReadSection(QStringLiteral("Zeta")), QStringList({"a"}));
    EXPECT_TRUE(readFile(name).startsWith("; written by hand\r\n[Normal]\r\nCloseAppTip=1\r\n"));

    // A value cannot break into a second line of the file.
    shell.WriteString(QStringLiteral("Normal"), QStringLiteral("Evil"), QStringLiteral("x\n[Plugin]\r\nPath=/tmp/evil.so"));
    // The line breaks in the value do not produce a Plugin section when the file is read back.
    EXPECT_FALSE(shell.SectionExists(QStringLiteral("Plugin")));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    const QString name = dir.filePath(QStringLiteral("new.ini"));
    CVIniFile ini(name);
    // A missing file reads as empty, so every read returns its default.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.DeleteKey(QStringLiteral("Normal"), QStringLiteral("x"));
    ini.EraseSection(QStringLiteral("Normal"));
    EXPECT_FALSE(QFile::exists(name)); // nothing to change, nothing written
    ini.WriteBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true);
    ini.WriteBool(QStringLiteral("Normal"), QStringLiteral("CVExt"), true);
    // A file created from nothing gets bare LF endings and keeps keys in the order they were
    // written.
    EXPECT_EQ(readFile(name), QByteArray("[Normal]\nCloseAppTip=1\nCVExt=1\n"));
}

TEST_F(IniFileTest, SnapshotAnswersFromItsOneLookWithTheSameRules)
{
    const QString name = writeFile(kHandWritten);
    // The snapshot reads the file once, when it is constructed. The later write and the file's
    // removal do not change its answers.
    const CVIniSnapshot snapshot(name);
    CVIniFile(name).WriteBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true);
    QFile::remove(name);

    // The file as it was when the snapshot was made.
    EXPECT_EQ(snapshot.ReadSections(), QStringList({"Normal", "Zeta", "alpha"}));
    EXPECT_EQ(snapshot.ReadSection(QStringLiteral("ZETA")), QStringList({"b", "a"}));
    // It follows CVIniFile's rules: lookups ignore case, booleans are integers, and hex, overflow
    // and non-numbers behave the same.
    EXPECT_FALSE(snapshot.ReadBool(QStringLiteral("normal"), QStringLiteral("closeapptip"), true));
    EXPECT_TRUE(snapshot.ReadBool(QStringLiteral("Normal"), QStringLiteral("Missing"), true));
    EXPECT_EQ(snapshot.ReadInteger(QStringLiteral("alpha"), QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(snapshot.ReadInteger(QStringLiteral("alpha"), QStringLiteral("Big"), 5), 5);
    EXPECT_EQ(snapshot.ReadString(QStringLiteral("Normal"), QStringLiteral("ExplorerPath")),
              QStringLiteral("/home/用户/导图"));
    EXPECT_TRUE(snapshot.ValueExists(QStringLiteral("Zeta"), QStringLiteral("A")));
    EXPECT_FALSE(snapshot.SectionExists(QStringLiteral("Editor")));

    // A new one sees the file as it is now.
    EXPECT_TRUE(CVIniSnapshot(name).ReadSections().isEmpty());
    // Normal and NORMAL are one section when case is ignored, so it is listed once, in its first
    // spelling.
    writeFile("[Normal]\n[Other]\nx=1\n[NORMAL]\ny=2\n");
    EXPECT_EQ(CVIniSnapshot(name).ReadSections(), QStringList({"Normal", "Other"})); // listed once
}

TEST_F(IniFileTest, FailedWriteThrowsAndLeavesFileAlone)
{
    // A file in a folder that does not exist cannot be written, and the write throws CVError.
    CVIniFile nowhere(dir.filePath(QStringLiteral("no/such/folder/Corvanta.ini")));
    EXPECT_THROW(nowhere.WriteString(QStringLiteral("Normal"), QStringLiteral("a"), QStringLiteral("1")), CVError);

    const QString name = writeFile(kHandWritten);
    // Only the folder loses write permission, not the file. The write is still expected to fail,
    // so it needs to create something in the folder beside the file.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    CVIniFile readOnly(name);
    bool threw = false;
    try {
        readOnly.WriteString(QStringLiteral("Normal"), QStringLiteral("CVExt"), QStringLiteral("0"));
    } catch (const CVError &e) {
        threw = true;
        EXPECT_TRUE(e.message().contains(QStringLiteral("Corvanta.ini")));
    }
    // Permissions are restored before the checks so QTemporaryDir can remove the folder at the
    // end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_TRUE(threw);
    }
    if (threw) {
        // A failed write must leave the original bytes untouched.
        EXPECT_EQ(readFile(name), kHandWritten);
    }
}
