#pragma once
// Shared pieces of the map-file tests: a host document that gives readers
// their sheets as the editor does, topic helpers, a fixed text measure (10
// pixels a character, 14 high) and small file helpers.

#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBFrameManager.h"
#include "ORBMainNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable test messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '\n' << l.join(QLatin1Char('\n')).toStdString() << '\n';
}

constexpr int kCharWidth = 10;
constexpr int kTextHeight = 14;

// A document window as far as readers need one: each requested sheet is a
// new frame with the editor's 3000 x 3000 scroll ranges, registered with
// the manager under its caption.
class TestHost
{
public:
    explicit TestHost(TORBFrameManager *manager = nullptr);
    TORBFrameManager &Manager() { return *m_manager; }
    TORBGraphicFrame *NewSheet(const QString &caption);
    TORBGraphicFrame *Sheet(int index) { return m_manager->GetItem(index); }
    QStringList Requested; // captions asked for, in order

private:
    std::unique_ptr<TORBFrameManager> m_manager;
};

TORBMainNode *MakeMain(TORBGraphicFrame *frame, const QString &text, int left, int top);
TORBChildNode *MakeTopic(TORBGraphicNode *parent, const QString &text, int left, int top);

// A folder removed after the test.
class TempFolder
{
public:
    QString File(const QString &name) const { return m_dir.filePath(name); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QByteArray ReadBytes(const QString &fileName);
void WriteBytes(const QString &fileName, const QByteArray &bytes);

// Every topic of a sheet in reading order, one line each with its depth,
// values and lines, for comparing two sheets.
QStringList DescribeSheet(TORBGraphicFrame *frame);

// A map file's bytes with the identifiers and preview images blanked, for
// comparing two saves of one map.
QByteArray Normalised(QByteArray xml);
