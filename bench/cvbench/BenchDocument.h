#pragma once
// A document as cvbench needs one: the input's kind found from its content
// (DetectOpenFileType), the kind's frame manager (the real validators and readers), and a sheet
// for every sheet the reader asks for, as the editor's window gives them.

#include "CVOpenFileType.h"
#include "ORBBaseFrameManager.h"

#include <QString>

#include <memory>

class TORBGraphicFrame;
class TORBFrameManager;

struct TBenchCounts
{
    int Sheets = 0;
    qint64 Topics = 0;
    qint64 Central = 0;
    qint64 LinkLines = 0;
};

class TBenchDocument
{
public:
    TBenchDocument();
    ~TBenchDocument();

    // A new own-format document (for generate).
    TORBFrameManager &NewMap();
    // Validates and reads path with the reader of its kind. Raises CVError
    // with the validator's refusal or the reader's message; a kind whose
    // reader is not built raises TBenchNotBuilt.
    void Open(const QString &path, TCVOpenFileType kind);
    // Saves in the own format, whatever the kind read.
    void Save(const QString &path);

    TORBBaseFrameManager &Manager() { return *m_manager; }
    TORBGraphicFrame *NewSheet(const QString &caption);
    TBenchCounts Counts() const;

private:
    std::unique_ptr<TORBBaseFrameManager> m_manager;
};

struct TBenchNotBuilt
{
    QString Kind;
};
