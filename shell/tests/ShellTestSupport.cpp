/*
 * Implements the test helpers declared in the header. TempProgramFolder points ShellPaths and the
 * test plug-ins' environment variables at a fresh temporary directory, and clears both again when
 * destroyed. TestDocument writes its close queries and its destruction into that folder's log.txt.
 * RecordingListener joins the SDI manager's notifiers for its lifetime and keeps each event as a
 * line of text. A folder must outlive every TestDocument that points at it, since each document's
 * destructor appends to its log.
 */
#include "ShellTestSupport.h"

#include "ORBSDIManager.h"
#include "ShellPaths.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder(bool withBlank)
{
    // The path always ends in a slash, so File() can append a bare name; with withBlank a blank
    // lies inside the path, as in <tmp>/Program Files/Corvanta/.
    m_folder = m_dir.path() + (withBlank ? QStringLiteral("/Program Files/Corvanta/")
                                         : QStringLiteral("/Corvanta/"));
    QDir().mkpath(m_folder);
    ShellPaths::SetProgramFolder(m_folder);
    // Settings the program folder cannot take go beside it, never into the
    // user's real configuration.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
    // The plug-ins append to this same log.txt, so Log() returns their lines and AppendLog's lines
    // in the one order they were written.
    qputenv("CV_TEST_PLUGIN_LOG", File(QStringLiteral("log.txt")).toUtf8());
    // A failure request left over from an earlier test would make a plug-in throw, so each folder
    // starts with none.
    qunsetenv("CV_TEST_PLUGIN_FAIL");
}

TempProgramFolder::~TempProgramFolder()
{
    // The earlier values are not kept, so the program folder and the three variables are cleared
    // rather than restored.
    ShellPaths::SetProgramFolder(QString());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("CV_TEST_PLUGIN_LOG");
    qunsetenv("CV_TEST_PLUGIN_FAIL");
}

void TempProgramFolder::WriteFile(const QString &name, const QByteArray &content) const
{
    QFile file(File(name));
    // A file that cannot be opened stays unwritten without notice; Truncate makes a second write
    // replace the content instead of extending it.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray TempProgramFolder::ReadFile(const QString &name) const
{
    QFile file(File(name));
    // A missing file reads as empty, so Log() on a fresh folder gives an empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TempProgramFolder::CopyPlugin(char letter) const
{
    const QString name = QStringLiteral("libTestPlugin%1.so").arg(QLatin1Char(letter));
    // QFile::copy does not overwrite, and a failed copy still returns the name, so the failure
    // only shows when the module is loaded.
    QFile::copy(QStringLiteral(CV_TEST_PLUGIN_DIR "/") + name, File(name));
    return name;
}

QString TempProgramFolder::WriteBrokenModule(const QString &name) const
{
    WriteFile(name, "this is not a shared library\n");
    return name;
}

void TempProgramFolder::WriteQuietSettings() const
{
    WriteFile(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
}

QStringList TempProgramFolder::Log() const
{
    const QString text = QString::fromUtf8(ReadFile(QStringLiteral("log.txt")));
    // SkipEmptyParts drops the empty piece after the last newline.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TempProgramFolder::AppendLog(const QString &line) const
{
    QFile log(File(QStringLiteral("log.txt")));
    if (log.open(QIODevice::Append))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

void TempProgramFolder::SetFailures(const QString &requests) const
{
    qputenv("CV_TEST_PLUGIN_FAIL", requests.toUtf8());
}

TestDocument::TestDocument(const QString &name, const TempProgramFolder *log, bool refuseClose)
    : m_name(name), m_log(log), m_refuse(refuseClose)
{
    setObjectName(name);
    setWindowTitle(name);
    // An accepted close schedules the window's deletion, so "close? <name>" is followed by
    // "destroy <name>" once the event loop deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    DoCreate();
}

TestDocument::~TestDocument()
{
    DoDestroy();
    // m_log must still be alive here, or the destructor writes through a dangling folder.
    m_log->AppendLog(QStringLiteral("destroy ") + m_name);
}

void TestDocument::closeEvent(QCloseEvent *event)
{
    m_log->AppendLog(QStringLiteral("close? ") + m_name);
    if (m_refuse)
        event->ignore();
    else
        event->accept();
}

RecordingListener::RecordingListener()
{
    ORBSDIManager->AddNotifier(this);
}

RecordingListener::~RecordingListener()
{
    // The manager may already be gone when the listener outlives it, and then the removal is
    // skipped.
    if (ORBSDIManager)
        ORBSDIManager->RemoveNotifier(this);
}

bool RecordingListener::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVSDINotify>(this, iid, obj);
}

static QString titleOf(QWidget *form)
{
    // A null form is recorded as "(none)", so an activation without a form gives "activate
    // (none)".
    return form ? form->windowTitle() : QStringLiteral("(none)");
}

void RecordingListener::OnAdd(QWidget *form) { events << QStringLiteral("add ") + titleOf(form); }
void RecordingListener::OnRemove(QWidget *form) { events << QStringLiteral("remove ") + titleOf(form); }
void RecordingListener::OnActivate(QWidget *form) { events << QStringLiteral("activate ") + titleOf(form); }
void RecordingListener::OnDeactivate(QWidget *form) { events << QStringLiteral("deactivate ") + titleOf(form); }
void RecordingListener::OnChangeText(QWidget *form) { events << QStringLiteral("text ") + titleOf(form); }
void RecordingListener::OnSoftStart() { events << QStringLiteral("start"); }
