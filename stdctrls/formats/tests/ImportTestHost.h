#pragma once
// What the importer tests share: a document window as far as importers need
// one (each requested sheet a new frame with the editor's 3000 x 3000
// ranges), a fixed text measure (10 pixels a character, 14 high, set in
// main) and topic look-ups.

#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBFrameManager.h"
#include "ORBMainNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

constexpr int kCharWidth = 10;
constexpr int kTextHeight = 14;

class ImportTestHost
{
public:
    // Takes the manager.
    explicit ImportTestHost(TORBFrameManager *manager);
    TORBFrameManager &Manager() { return *m_manager; }
    TORBGraphicFrame *Sheet(int index) { return m_manager->GetItem(index); }
    TORBMainNode *Central(int sheet = 0);
    QStringList Requested; // captions asked for, in order

private:
    std::unique_ptr<TORBFrameManager> m_manager;
};

// The first topic of the sheet (central topics included) with that text.
TORBGraphicNode *FindTopic(TORBGraphicFrame *frame, const QString &text);
// Every topic of the sheet's trees, depth first.
int CountTopics(TORBGraphicFrame *frame);
int Depth(const TORBGraphicNode *node);

void WriteBytes(const QString &fileName, const QByteArray &bytes);
