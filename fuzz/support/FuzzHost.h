#pragma once
// What the reader targets share: a GUI application made once per process
// (topics measure text; a fixed measure keeps runs fast and repeatable), a
// per-process scratch folder for the files readers take by name, and a host
// document that hands a frame manager its sheets as the editor does.

#include "ORBFrameManager.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

// Makes the application (offscreen) on first use; cheap afterwards.
void FuzzInitApplication();

// The process's scratch folder, removed at exit.
QString FuzzScratchDir();
// Writes the bytes to a file of that name in the scratch folder, returns its path.
QString FuzzWriteFile(const QString &name, const QByteArray &bytes);
QByteArray FuzzBytes(const uint8_t *data, size_t size);

// A document window as far as readers need one: each requested sheet is a
// new frame registered with the manager under its caption.
class TFuzzHost
{
public:
    // Takes the manager.
    explicit TFuzzHost(TORBFrameManager *manager);
    TORBFrameManager &Manager() { return *m_manager; }
    // DoOpen on the file; a refusal (CVError) is an answer, not a finding.
    // False when the reader refused.
    bool Open(const QString &fileName);
    const QString &Error() const { return m_error; }
    // Sheets, topics (depth, text, notes, hint, place, link) and link lines
    // in reading order, topics and link targets named by their place in the map.
    QStringList Describe() const;

private:
    std::unique_ptr<TORBFrameManager> m_manager;
    QString m_error;
};

// Opens the file with a fresh manager of that importer and drops the result.
void FuzzImport(TORBFrameManager *manager, const QString &fileName);
