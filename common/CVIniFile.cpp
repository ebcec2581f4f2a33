/*
 * Reads and writes sections and keys of one settings file, holding only its name and scope. Each
 * read builds a CVIniSnapshot and so sees the file as it is at that moment. Each write hands a
 * lambda to modifyFile, which takes the file's lock, loads it as a CVIniDocument, lets the lambda
 * edit the lines and saves only if it reports a change. With the scope UserSettings, Modify picks
 * the installation's or the user's file through CVIniLayers, and moves to the user's file when the
 * installation's save fails.
 */
#include "CVIniFile.h"

#include "CVApplication.h"
#include "CVError.h"
#include "CVIniDocument.h"
#include "CVIniLayers.h"
#include "CVIniSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

namespace {

CVIniLine keyLine(const QString &key, const QString &value)
{
    // Parsing the built bytes gives the new line the same kind, name and trimmed value a later
    // load would read from it.
    return CVIniDocument::parse(key.toUtf8() + '=' + value.toUtf8());
}

void checkName(const QString &name, bool isKey)
{
    // Each rejected name would not read back as written: a key with '=' would split at it, and one
    // starting with '[' would read as a header. A section with ']' would end its header early, and
    // a line break would start a new line.
    const bool bad = name.trimmed().isEmpty() || name.contains(u'\n') || name.contains(u'\r')
            || (isKey && (name.contains(u'=') || name.trimmed().startsWith(u'[')))
            || (!isKey && name.contains(u']'));
    if (bad)
        throw CVError(QStringLiteral("无效的配置项名称 [ %1 ]").arg(name));
}

// Runs one read-modify-write under the file's lock. change() answers whether
// it changed the document; an unchanged document is not written.
template <typename Change>
void modifyFile(const QString &fileName, Change change)
{
    QLockFile lock(fileName + QStringLiteral(".lock"));
    // A lock file older than 10000 ms is taken over as stale, and waiting for the lock stops after
    // 5000 ms.
    lock.setStaleLockTime(10000);
    // Without the lock (a read-only folder, say) the save below decides.
    const bool locked = lock.tryLock(5000);
    CVIniDocument doc = CVIniDocument::load(fileName);
    if (change(doc)) {
        // QSaveFile replaces the file only on commit, so a failed write leaves the previous file
        // whole.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(doc.serialize()) < 0 || !file.commit())
            throw CVError(QStringLiteral("无法写入配置文件 [ %1 ]").arg(QDir::toNativeSeparators(fileName)));
    }
    if (locked)
        lock.unlock();
}

} // namespace

CVIniFile::CVIniFile(const QString &fileName, CVIniScope scope)
    : m_fileName(fileName), m_scope(scope)
{
}

template <typename Change>
void CVIniFile::Modify(Change change)
{
    if (m_scope == CVIniScope::File) {
        modifyFile(m_fileName, change);
        return;
    }
    // The installation's file is tried only while CVIniLayers counts it writable; after one
    // failure it is skipped for the rest of the run.
    if (!CVIniLayers::UserLayerActive(m_fileName)) {
        try {
            modifyFile(m_fileName, change);
            return;
        } catch (const CVError &error) {
            // The user's folder takes the settings from now on in this run.
            qWarning("Corvanta: %s; the setting goes to %s", qPrintable(error.message()),
                     qPrintable(CVIniLayers::UserFile(m_fileName)));
            CVIniLayers::MarkInstallationUnwritable(m_fileName);
        }
    }
    const QString userFile = CVIniLayers::UserFile(m_fileName);
    // The user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    try {
        modifyFile(userFile, change);
    } catch (const CVError &) {
        throw CVError(QStringLiteral("无法保存设置：程序文件夹中的 [ %1 ] 和用户配置文件 [ %2 ] 都无法写入。\n"
                                     "请检查磁盘空间和这两个位置的写入权限。")
                          .arg(QDir::toNativeSeparators(m_fileName), QDir::toNativeSeparators(userFile)));
    }
}

void CVIniFile::ReportWriteFailure(const std::exception &error)
{
    static QMutex lock;
    static QSet<QString> reported;
    const auto *own = dynamic_cast<const CVError *>(&error);
    const QString message = own ? own->message() : QString::fromLocal8Bit(error.what());
    {
        QMutexLocker locked(&lock);
        // Messages are compared as text, so each different failure reaches HandleException once
        // and a repeat is only logged. The static set is guarded by the mutex.
        if (reported.contains(message)) {
            qWarning("Corvanta: %s", qPrintable(message));
            return;
        }
        reported.insert(message);
    }
    CVApplication::HandleException(error);
}

QString CVIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return CVIniSnapshot(m_fileName, m_scope).ReadString(section, key, def);
}

int CVIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    return CVIniSnapshot(m_fileName, m_scope).ReadInteger(section, key, def);
}

bool CVIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return CVIniSnapshot(m_fileName, m_scope).ReadBool(section, key, def);
}

void CVIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    checkName(section, false);
    checkName(key, true);
    // A line break would start a new line of the file: keep the value on one.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    Modify([&](CVIniDocument &doc) {
        const int index = doc.findKey(section, key);
        if (index >= 0) {
            // parse stores values trimmed, so writing " 5 " over "5" changes nothing and skips the
            // save. On a change, the key keeps the spelling it already has in the file.
            if (doc.lines.at(index).value == flat.trimmed())
                return false;
            doc.lines[index] = keyLine(doc.lines.at(index).name, flat);
            return true;
        }
        const int header = doc.findSection(section);
        if (header < 0) {
            // A new section goes at the end, after one blank line unless the file is empty or
            // already ends in a blank line.
            if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
                doc.lines.append(CVIniDocument::parse(QByteArray()));
            doc.lines.append(CVIniDocument::parse('[' + section.trimmed().toUtf8() + ']'));
            doc.lines.append(keyLine(key.trimmed(), flat));
            return true;
        }
        // After the section's last key (or its header), before any trailing
        // blank lines and comments that lead into the next section.
        int insertAt = header + 1;
        // Example: the lines "[A]", "k=1", ";note", "", "[B]" give insertAt just after "k=1", so
        // the new key comes before ";note".
        const int end = doc.sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (doc.lines.at(i).kind == CVIniLine::Key)
                insertAt = i + 1;
        doc.lines.insert(insertAt, keyLine(key.trimmed(), flat));
        return true;
    });
}

void CVIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void CVIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList CVIniFile::ReadSections() const
{
    return CVIniSnapshot(m_fileName, m_scope).ReadSections();
}

QStringList CVIniFile::ReadSection(const QString &section) const
{
    return CVIniSnapshot(m_fileName, m_scope).ReadSection(section);
}

bool CVIniFile::SectionExists(const QString &section) const
{
    return CVIniSnapshot(m_fileName, m_scope).SectionExists(section);
}

bool CVIniFile::ValueExists(const QString &section, const QString &key) const
{
    return CVIniSnapshot(m_fileName, m_scope).ValueExists(section, key);
}

void CVIniFile::DeleteKey(const QString &section, const QString &key)
{
    // Nothing to delete: no lock taken, nothing written.
    if (!ValueExists(section, key))
        return;
    Modify([&](CVIniDocument &doc) {
        // Looked up again under the lock, since the file may have changed after the check; if the
        // key is gone, nothing is written.
        const int index = doc.findKey(section, key);
        if (index < 0)
            return false;
        doc.lines.removeAt(index);
        return true;
    });
}

void CVIniFile::EraseSection(const QString &section)
{
    if (!SectionExists(section))
        return;
    Modify([&](CVIniDocument &doc) {
        const int header = doc.findSection(section);
        if (header < 0)
            return false;
        // Removes the header and everything up to the next header, comments and blank lines
        // included; only the first section of that name goes.
        doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + doc.sectionEnd(header));
        return true;
    });
}
