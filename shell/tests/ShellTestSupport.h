#pragma once
// Shared pieces of the shell's tests: a temporary installation folder that the
// shell is pointed at, the test plug-in modules, a document window that
// records its close queries and destruction, and a recording listener.

#include "ORBInterface.h"
#include "ORBSDIForm.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <vector>

// A program folder for one test. The shell reads its files from here; the
// test plug-ins log into log.txt of the same folder.
class TempProgramFolder
{
public:
    // withBlank: the folder's path contains a blank.
    explicit TempProgramFolder(bool withBlank = false);
    ~TempProgramFolder();

    QString Path() const { return m_folder; } // ends in "/"
    QString File(const QString &name) const { return m_folder + name; }

    void WriteFile(const QString &name, const QByteArray &content) const;
    QByteArray ReadFile(const QString &name) const;
    // Copies libTestPlugin<letter>.so into the folder; answers its name.
    QString CopyPlugin(char letter) const;
    // A file named like a module that no loader accepts.
    QString WriteBrokenModule(const QString &name = QStringLiteral("libBroken.so")) const;
    // Settings with the start-up check and the quit question off.
    void WriteQuietSettings() const;

    // Lines logged so far by the test plug-ins and by AppendLog.
    QStringList Log() const;
    void AppendLog(const QString &line) const;
    void SetFailures(const QString &requests) const; // CV_TEST_PLUGIN_FAIL

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

// A document window that logs "close? <name>" for every close query, refuses
// when asked to, and logs "destroy <name>" when destroyed.
class TestDocument : public TORBSDIForm
{
    Q_OBJECT

public:
    TestDocument(const QString &name, const TempProgramFolder *log, bool refuseClose = false);
    ~TestDocument() override;
    QString Name() const { return m_name; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_name;
    const TempProgramFolder *m_log;
    bool m_refuse;
};

// An ICVSDINotify listener that records what it hears as "add <title>",
// "activate <title>", "start" and so on, registered for its lifetime.
class RecordingListener : public ICVSDINotify
{
public:
    RecordingListener();
    ~RecordingListener() override;

    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;
    void OnAdd(QWidget *form) override;
    void OnRemove(QWidget *form) override;
    void OnActivate(QWidget *form) override;
    void OnDeactivate(QWidget *form) override;
    void OnChangeText(QWidget *form) override;
    void OnSoftStart() override;

    QStringList events;
    int Count(const QString &event) const { return int(events.count(event)); }
};

// Readable texts in the tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
