/*
 * Keeps the .cv association as INI sections named like registry keys, each holding its default
 * value under "@" and an optional type under "@type". It mirrors the association into a
 * freedesktop MIME package and desktop entry under the data folder. Assign writes the keys, then
 * writes each file only when its content changed, and passes what changed to refreshCaches; Remove
 * undoes these the same way. Only files containing kOwnerMark count as ours. Each store call opens
 * the INI file anew.
 */
#include "CVFileAssociation.h"

#include "CVError.h"
#include "CVIniFile.h"
#include "CVIniSnapshot.h"
#include "ORBFuncUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

const QString CVFileAssociation::ExtKey = QStringLiteral(".cv");
const QString CVFileAssociation::ProgId = QStringLiteral("cvfile");
const QString CVFileAssociation::CommandKey = QStringLiteral("cvfile\\shell\\open\\command");
const QString CVFileAssociation::IconKey = QStringLiteral("cvfile\\DefaultIcon");
const QString CVFileAssociation::MimeType = QStringLiteral("application/x-corvanta");

namespace {

// Value names inside a key's section: "@" is the default value, and "@type" is written only for
// expandable values.
const QString kValueName = QStringLiteral("@");
const QString kTypeName = QStringLiteral("@type");
const QString kExpandable = QStringLiteral("REG_EXPAND_SZ");
// Written into both desktop files: only files carrying it are ours to change.
const QByteArray kOwnerMark = "corvanta-cvfile-association";

bool sameKey(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Reads at most 1 MiB. An unreadable file gives an empty array, so an existing but unreadable file
// counts as foreign.
QByteArray readAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.read(1024 * 1024) : QByteArray();
}

// Absent, or written by us.
bool ownedOrAbsent(const QString &fileName)
{
    return !QFileInfo::exists(fileName) || readAll(fileName).contains(kOwnerMark);
}

// Writes the file when its content differs; answers whether it changed.
bool writeIfChanged(const QString &fileName, const QByteArray &content)
{
    // A foreign file is left alone and an identical one is not rewritten; false then tells
    // refreshCaches there is nothing new.
    if (!ownedOrAbsent(fileName) || readAll(fileName) == content)
        return false;
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

bool removeOwned(const QString &fileName)
{
    // Also false for an absent file, so a second Remove runs no cache tool.
    if (!QFileInfo::exists(fileName) || !ownedOrAbsent(fileName))
        return false;
    return QFile::remove(fileName);
}

QByteArray escapeXml(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray mimeDefinition()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- " + kOwnerMark + " -->\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + escapeXml(CVFileAssociation::MimeType) + "\">\n"
           "    <comment>Corvanta map</comment>\n"
           "    <comment xml:lang=\"zh_CN\">Corvanta 思维导图</comment>\n"
           "    <glob pattern=\"*.cv\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// A string value of a desktop entry: backslash and control characters escaped.
QString desktopString(const QString &text)
{
    // Doubles each backslash: a\b becomes a\\b.
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

} // namespace

CVFileAssociation::CVFileAssociation(const QString &dataHome)
    : m_dataHome(dataHome)
{
    // A given folder redirects every file this object touches: the store, the MIME package and the
    // desktop entry.
    if (m_dataHome.isEmpty())
        m_dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString CVFileAssociation::StoreFile() const
{
    return m_dataHome + QStringLiteral("/Corvanta/classes.ini");
}

QString CVFileAssociation::MimeFile() const
{
    return m_dataHome + QStringLiteral("/mime/packages/corvanta-cvfile.xml");
}

QString CVFileAssociation::DesktopFile() const
{
    return m_dataHome + QStringLiteral("/applications/corvanta-cvfile.desktop");
}

bool CVFileAssociation::KeyExists(const QString &key) const
{
    return CVIniFile(StoreFile()).SectionExists(key);
}

QString CVFileAssociation::ReadValue(const QString &key) const
{
    return CVIniFile(StoreFile()).ReadString(key, kValueName);
}

bool CVFileAssociation::IsExpandable(const QString &key) const
{
    return sameKey(CVIniFile(StoreFile()).ReadString(key, kTypeName), kExpandable);
}

QStringList CVFileAssociation::Keys() const
{
    return CVIniFile(StoreFile()).ReadSections();
}

bool CVFileAssociation::WriteValue(const QString &key, const QString &value, bool expandable)
{
    try {
        // CVError from the store becomes false, matching the class's silent failures.
        if (!QDir().mkpath(QFileInfo(StoreFile()).absolutePath()))
            return false;
        CVIniFile store(StoreFile());
        store.WriteString(key, kValueName, value);
        if (expandable)
            store.WriteString(key, kTypeName, kExpandable);
        else
            store.DeleteKey(key, kTypeName);
        return true;
    } catch (const CVError &) {
        return false;
    }
}

bool CVFileAssociation::DeleteKey(const QString &key)
{
    try {
        CVIniFile store(StoreFile());
        // A key's descendants are the sections starting with the key plus a backslash, compared
        // without case. Deleting "cvfile" erases "cvfile\shell\open\command" but not "cvfile2".
        const QString below = key + u'\\';
        bool found = false;
        for (const QString &name : store.ReadSections()) {
            if (sameKey(name, key) || name.startsWith(below, Qt::CaseInsensitive)) {
                store.EraseSection(name);
                found = true;
            }
        }
        return found;
    } catch (const CVError &) {
        return false;
    }
}

QString CVFileAssociation::DesktopExec(const QString &programPath)
{
    // A control character makes the path unusable: the result is empty and Assign skips the
    // desktop entry.
    for (const QChar c : programPath)
        if (c.category() == QChar::Other_Control)
            return {};
    if (programPath.isEmpty())
        return {};
    // Inside a quoted argument: escape ", `, $ and \; a literal % is "%%".
    QString quoted;
    // Example: /opt/a b/cv$1 becomes "/opt/a b/cv\$1". desktopString then doubles the backslash,
    // giving "/opt/a b/cv\\$1" %f.
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return desktopString(u'"' + quoted + u'"') + QStringLiteral(" %f");
}

void CVFileAssociation::Assign(const QString &programPath)
{
    // An empty argument falls back to AppFileName(); if that is empty too, nothing is written.
    const QString program = programPath.isEmpty() ? AppFileName() : programPath;
    if (program.isEmpty())
        return;
    // The program path is quoted: unquoted, a path with a blank would run
    // whatever its first word names.
    WriteValue(ExtKey, ProgId);
    // Example: /usr/bin/cv gives "/usr/bin/cv" "%1".
    WriteValue(CommandKey, u'"' + program + QStringLiteral("\" \"%1\""));
    WriteValue(IconKey, program + QStringLiteral(",0"), true);

    const bool mimeChanged = writeIfChanged(MimeFile(), mimeDefinition());
    bool desktopChanged = false;
    const QString exec = DesktopExec(program);
    if (!exec.isEmpty()) {
        const QByteArray entry =
                "[Desktop Entry]\n"
                "Type=Application\n"
                "Name=Corvanta\n"
                "Exec=" + exec.toUtf8() + "\n"
                "TryExec=" + desktopString(program).toUtf8() + "\n"
                "MimeType=" + MimeType.toUtf8() + ";\n"
                "Terminal=false\n"
                "NoDisplay=true\n"
                "X-Corvanta-Owner=" + kOwnerMark + "\n";
        desktopChanged = writeIfChanged(DesktopFile(), entry);
    }
    refreshCaches(mimeChanged, desktopChanged);
}

void CVFileAssociation::Remove()
{
    // ".cv" may have been taken over by another program since: leave it then.
    if (sameKey(ReadValue(ExtKey), ProgId))
        DeleteKey(ExtKey);
    DeleteKey(ProgId);
    const bool mimeRemoved = removeOwned(MimeFile());
    const bool desktopRemoved = removeOwned(DesktopFile());
    refreshCaches(mimeRemoved, desktopRemoved);
}

bool CVFileAssociation::IsAssigned() const
{
    const CVIniSnapshot store(StoreFile());
    // Assigned needs both conditions: ".cv" names "cvfile" and the command key exists. A leftover
    // command key alone does not count.
    return sameKey(store.ReadString(ExtKey, kValueName), ProgId) && store.SectionExists(CommandKey);
}

void CVFileAssociation::refreshCaches(bool mime, bool desktop) const
{
    // With refreshing off, the files are still written but no tool runs.
    if (!m_refreshCaches)
        return;
    // Program and arguments only, no shell; the caches are refreshed in the
    // background.
    if (mime) {
        // A missing tool is skipped quietly. startDetached does not wait, so Assign and Remove
        // return before the caches are rebuilt.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {m_dataHome + QStringLiteral("/mime")});
    }
    if (desktop) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {m_dataHome + QStringLiteral("/applications")});
    }
}
