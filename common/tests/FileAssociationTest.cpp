// The ".cv" association: its keys, its desktop form under XDG_DATA_HOME, and
// removal that never touches another program's entries.
#include "CVFileAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points XDG_DATA_HOME at a fresh temporary folder for each test and restores the old value
// afterwards. This way the association's files land in that folder.
class FileAssociationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedDataHome); }

    QByteArray read(const QString &name)
    {
        QFile f(name);
        // A file that cannot be opened reads as an empty array, so a missing file compares as
        // empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Creates the folders a path under home needs before writing to it.
    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString name = home.filePath(relative);
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir home;
    QByteArray savedDataHome;
};

// A path with a space in it, to check quoting.
const QString kProgram = QStringLiteral("/opt/My Apps/Corvanta");

} // namespace

TEST_F(FileAssociationTest, AssignWritesKeysMimeTypeAndQuotedDesktopEntry)
{
    CVFileAssociation association;
    // Cache refresh is switched off, so only the files and keys are checked.
    association.SetRefreshDesktopCaches(false);
    // With no folder given, the store lies under XDG_DATA_HOME, which here is the temporary
    // folder.
    EXPECT_TRUE(association.StoreFile().startsWith(home.path()));
    EXPECT_FALSE(association.IsAssigned());
    association.Assign(kProgram);

    EXPECT_TRUE(association.IsAssigned());
    // Three registry-style keys: the extension, the open command and the icon.
    EXPECT_EQ(association.Keys(), QStringList({".cv", "cvfile\\shell\\open\\command", "cvfile\\DefaultIcon"}));
    // Key lookup ignores case: ".CV" finds the ".cv" key.
    EXPECT_EQ(association.ReadValue(QStringLiteral(".CV")), QStringLiteral("cvfile"));
    // The program path and the file placeholder are quoted separately, so the space in the path
    // survives.
    EXPECT_EQ(association.ReadValue(CVFileAssociation::CommandKey), QStringLiteral("\"/opt/My Apps/Corvanta\" \"%1\""));
    EXPECT_EQ(association.ReadValue(CVFileAssociation::IconKey), QStringLiteral("/opt/My Apps/Corvanta,0"));
    // Only the icon value is marked expandable.
    EXPECT_TRUE(association.IsExpandable(CVFileAssociation::IconKey));
    EXPECT_FALSE(association.IsExpandable(CVFileAssociation::CommandKey));

    const QByteArray mime = read(home.filePath(QStringLiteral("mime/packages/corvanta-cvfile.xml")));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-corvanta\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.cv\"/>"));
    const QByteArray desktop = read(home.filePath(QStringLiteral("applications/corvanta-cvfile.desktop")));
    EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
    // In the desktop entry the program is quoted and %f stands for the file.
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/My Apps/Corvanta\" %f\n"));
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-corvanta;\n"));

    // Assigning again changes nothing.
    association.Assign(kProgram);
    // Still three keys after assigning again, with no duplicates.
    EXPECT_EQ(association.Keys().size(), 3);

    // Without a path: the running program.
    association.Assign();
    // The same quoting as above, with the running program's path.
    EXPECT_EQ(association.ReadValue(CVFileAssociation::CommandKey),
              QStringLiteral("\"%1\" \"%2\"").arg(QCoreApplication::applicationFilePath(), QStringLiteral("%1")));
}

TEST_F(FileAssociationTest, DesktopExecQuotesAndEscapesProgramPath)
{
    // Inside the quotes, '"', '$' and '`' get a backslash and a backslash is doubled; the desktop
    // file's string rules then double every backslash again. '%' doubles to '%%'. A path with a
    // line break gives an empty Exec.
    const struct { QString path; QString exec; } cases[] = {
        {QStringLiteral("/usr/bin/Corvanta"), QStringLiteral("\"/usr/bin/Corvanta\" %f")},
        {QStringLiteral("/home/张三/导图 工具/Corvanta"), QStringLiteral("\"/home/张三/导图 工具/Corvanta\" %f")},
        {QStringLiteral("/tmp/a\"b$c`d/Corvanta"), QStringLiteral("\"/tmp/a\\\\\"b\\\\$c\\\\`d/Corvanta\" %f")},
        {QStringLiteral("/tmp/back\\slash/Corvanta"), QStringLiteral("\"/tmp/back\\\\\\\\slash/Corvanta\" %f")},
        {QStringLiteral("/tmp/100%/Corvanta"), QStringLiteral("\"/tmp/100%%/Corvanta\" %f")},
        {QStringLiteral("/tmp/line\nbreak/Corvanta"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CVFileAssociation::DesktopExec(c.path), c.exec) << qPrintable(c.path);
}

TEST_F(FileAssociationTest, RemoveDeletesOnlyOurOwnEntries)
{
    // Here the store folder is given explicitly, and it is the same temporary folder.
    CVFileAssociation association(home.path());
    association.SetRefreshDesktopCaches(false);
    // A key with a name close to ours but not ours, which Remove must leave in place.
    association.WriteValue(QStringLiteral("cvfile2"), QStringLiteral("someone else's"));
    write(QStringLiteral("applications/other.desktop"), "[Desktop Entry]\nName=Other\n");
    write(QStringLiteral("mime/packages/other.xml"), "<mime-info/>");
    association.Assign(kProgram);

    association.Remove();
    EXPECT_FALSE(association.IsAssigned());
    // Only that other key remains.
    EXPECT_EQ(association.Keys(), QStringList({"cvfile2"}));
    EXPECT_FALSE(QFile::exists(association.MimeFile()));
    EXPECT_FALSE(QFile::exists(association.DesktopFile()));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("applications/other.desktop"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("mime/packages/other.xml"))));

    // ".cv" taken over by another program, and a file of another program at
    // our file name: neither is touched, by Assign or by Remove.
    association.Assign(kProgram);
    // The extension now points to another file type, as if another program had taken it.
    association.WriteValue(CVFileAssociation::ExtKey, QStringLiteral("otherfile"));
    QFile::remove(association.DesktopFile());
    write(QStringLiteral("applications/corvanta-cvfile.desktop"), "[Desktop Entry]\nName=Foreign\n");
    association.Remove();
    EXPECT_EQ(association.ReadValue(CVFileAssociation::ExtKey), QStringLiteral("otherfile"));
    // The command key is removed even though the extension key is left alone.
    EXPECT_FALSE(association.KeyExists(CVFileAssociation::CommandKey));
    association.Assign(kProgram);
    // Assign keeps a desktop file it did not write, byte for byte.
    EXPECT_EQ(read(association.DesktopFile()), QByteArray("[Desktop Entry]\nName=Foreign\n"));
    association.Remove();
    // Remove does not delete that file either.
    EXPECT_EQ(read(association.DesktopFile()), QByteArray("[Desktop Entry]\nName=Foreign\n"));
}
