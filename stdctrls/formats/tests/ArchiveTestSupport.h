#pragma once
// Shared pieces of the archive importers' tests and benchmark: archives
// written with QuaZip (and one hand-made archive that lies about its size),
// a host document that hands readers their sheets as the editor does, a
// readable outline of a sheet's topics, and generators of large maps in
// each of the three formats.

#include "ORBFrameManager.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <ostream>

class TORBGraphicFrame;
class TORBGraphicNode;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '\n' << l.join(QLatin1Char('\n')).toStdString() << '\n';
}

// The fixed text measure the tests install: 10 pixels a character, 14 high.
constexpr int kTestCharWidth = 10;
constexpr int kTestTextHeight = 14;
void InstallFixedTextMeasure();

using TArchiveEntries = QVector<QPair<QString, QByteArray>>;
// Writes a zip archive through QuaZip; false on failure.
bool WriteArchive(const QString &path, const TArchiveEntries &entries);
// A zip archive with one deflated entry that claims declaredSize bytes but
// inflates to inflatedSize zero bytes.
QByteArray LyingArchive(const QString &entry, quint32 declaredSize, qint64 inflatedSize);
bool WriteFileBytes(const QString &path, const QByteArray &bytes);
// One entry of an archive read straight through QuaZip (independent of the
// importers' own archive reading); empty when it cannot be read.
QByteArray ReadArchiveEntry(const QString &archive, const QString &entry);

// A document window as far as readers need one: each requested sheet is a
// new frame with the editor's 3000 x 3000 scroll ranges.
class TImportHost
{
public:
    explicit TImportHost(TORBFrameManager *manager);
    TORBFrameManager &Manager() { return *m_manager; }
    TORBGraphicFrame *Sheet(int index) { return m_manager->GetItem(index); }
    int SheetCount() const { return m_manager->Count(); }
    QStringList Captions() const;
    // Reads the file through the manager's DoOpen with no frame of its own.
    void Open(const QString &fileName);

private:
    std::unique_ptr<TORBFrameManager> m_manager;
};

// Every topic of a sheet in tree order, one line each: indentation by depth,
// text, then the listed details.
enum TOutlineDetail {
    odBounds = 1, odSide = 2, odVisible = 4, odExpanded = 8, odHint = 16, odNotes = 32,
    odFont = 64, odLink = 128
};
QStringList Outline(TORBGraphicFrame *frame, int details);
// Topics on a sheet, central topics included, counted through the tree.
int TopicCount(TORBGraphicFrame *frame);
// The n-th topic (0-based) in tree order.
TORBGraphicNode *TopicAt(TORBGraphicFrame *frame, int n);

// Large maps for speed measurements: a tree of `topics` topics below one
// central topic (branching 2-8, depth up to 8, notes on one in ten), the
// same shape in every format. In the XMind workbook one topic in twenty
// that has subtopics is folded, unless `folded` is false.
QByteArray GenerateXmindContent(int topics, bool folded = true);
QByteArray GenerateConceptDocument(int topics);
QByteArray GenerateMindManagerDocument(int topics);
