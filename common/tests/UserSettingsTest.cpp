// Settings in an installation that cannot be written: the installation's
// file is still read, the user's changes go to the user's configuration
// folder and win from then on; a write that nowhere succeeds is reported,
// once. The installation is made unwritable for real: by permissions, and
// when the test runs as root (whom permissions do not stop) by running the
// writes as an unprivileged user.
#include "CVError.h"
#include "CVIniFile.h"
#include "CVIniLayers.h"
#include "CVIniSnapshot.h"
#include "CVScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uid_t kNobody = 65534;

QByteArray Read(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs body with the given folders closed to writing: for root, as user
// nobody (real and effective, so that permission checks agree), for others
// by removing the write permission.
void WithFoldersReadOnly(const QStringList &folders, const std::function<void()> &body)
{
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::ExeOther;
    for (const QString &folder : folders)
        QFile::setPermissions(folder, readOnly);
    if (::geteuid() == 0) {
        ASSERT_EQ(::setresuid(kNobody, kNobody, 0), 0);
        body();
        ASSERT_EQ(::setresuid(0, 0, 0), 0);
    } else {
        body();
    }
    for (const QString &folder : folders)
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
}

class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        installation = root.filePath(QStringLiteral("install"));
        config = root.filePath(QStringLiteral("config"));
        QDir().mkpath(installation);
        QDir().mkpath(config);
        // Everyone may reach the folders; the configuration folder stays
        // writable for the unprivileged user too.
        QFile::setPermissions(root.path(), QFile::Permissions(0x7755));
        QFile::setPermissions(installation, QFile::Permissions(0x7755));
        QFile::setPermissions(config, QFile::Permissions(0x7777));
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        installed = installation + QStringLiteral("/Corvanta.ini");
        Write(installed, "[Normal]\nCloseAppTip=0\nCVUpdate=1\n");
        QFile::setPermissions(installed, QFile::Permissions(0x6644));
        CVIniLayers::Reset();
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        CVIniLayers::Reset();
    }
    QString UserFile() const { return config + QStringLiteral("/Corvanta/Corvanta.ini"); }

    QTemporaryDir root;
    QString installation, config, installed;
    QByteArray previousConfig;
};

} // namespace

TEST_F(UserSettingsTest, AReadOnlyInstallationIsReadAndTheUserFolderTakesTheWritesAndWins)
{
    const QByteArray before = Read(installed);
    WithFoldersReadOnly({installation}, [&] {
        EXPECT_TRUE(CVIniLayers::UserLayerActive(installed));
        CVIniFile ini(installed, CVIniScope::UserSettings);
        EXPECT_FALSE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true))
            << "the installation's value is read";
        ini.WriteBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true);
        ini.WriteString(QStringLiteral("Normal"), QStringLiteral("ExplorerPath"), QStringLiteral("/home/用户"));

        const CVIniSnapshot settings(installed, CVIniScope::UserSettings);
        EXPECT_TRUE(settings.ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), false))
            << "the user's value wins";
        EXPECT_EQ(settings.ReadInteger(QStringLiteral("Normal"), QStringLiteral("CVUpdate"), 0), 1)
            << "keys the user never wrote come from the installation";
        EXPECT_EQ(settings.ReadString(QStringLiteral("normal"), QStringLiteral("explorerpath")),
                  QStringLiteral("/home/用户"));
        EXPECT_EQ(settings.ReadSection(QStringLiteral("Normal")),
                  QStringList({"CloseAppTip", "CVUpdate", "ExplorerPath"}));
        // A plain read of the file itself sees only the installation.
        EXPECT_FALSE(CVIniSnapshot(installed).ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true));
    });
    EXPECT_EQ(Read(installed), before) << "the installation is untouched";
    EXPECT_EQ(Read(UserFile()), "[Normal]\nCloseAppTip=1\nExplorerPath=/home/用户\n");
}

TEST_F(UserSettingsTest, AWritableInstallationKeepsItsSettingsAndTheUserFolderStaysOutOfIt)
{
    // A user file left from elsewhere does not override a writable installation.
    QDir().mkpath(config + QStringLiteral("/Corvanta"));
    Write(UserFile(), "[Normal]\nCloseAppTip=1\n");
    CVIniFile ini(installed, CVIniScope::UserSettings);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true));
    ini.WriteBool(QStringLiteral("Normal"), QStringLiteral("CVUpdate"), false);
    EXPECT_EQ(Read(installed), "[Normal]\nCloseAppTip=0\nCVUpdate=0\n");
    EXPECT_EQ(Read(UserFile()), "[Normal]\nCloseAppTip=1\n");
}

TEST_F(UserSettingsTest, AWriteThatFailsEverywhereIsReportedOnceAndNeverSilently)
{
    CVScriptedPrompt prompt;
    WithFoldersReadOnly({installation, config}, [&] {
        CVIniFile ini(installed, CVIniScope::UserSettings);
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                ini.WriteBool(QStringLiteral("Normal"), QStringLiteral("CloseAppTip"), true);
                ADD_FAILURE() << "a write that nowhere succeeds must fail";
            } catch (const CVError &error) {
                EXPECT_TRUE(error.message().contains(installed)) << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(UserFile())) << error.message().toStdString();
                CVIniFile::ReportWriteFailure(error);
            }
        }
    });
    ASSERT_EQ(prompt.exceptions().size(), 1) << "said once";
    EXPECT_TRUE(prompt.exceptions().first().startsWith(QStringLiteral("无法保存设置")));
}
