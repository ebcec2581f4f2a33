#pragma once
// Makes the topics of one sheet from the records of a map file: central
// topics and their trees with every stored value, icons, link lines and
// expansion, in reading order and without recursion. A topic whose values
// do not convert is taken away again before the error goes on, so a sheet
// holds only whole topics.

#include "CVGraphicStyle.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class TCVLinkFixup;
class TCVMapRecords;
class TCVTitleMeasures;
class TORBChildNode;
class TORBGraphicFrame;
class TORBGraphicNode;
struct TCVSheetRecord;
struct TCVTopicRecord;

class TCVMapBuilder
{
public:
    // Titles measured ahead may be handed in; otherwise a large map's are
    // measured here first.
    TCVMapBuilder(const TCVMapRecords &records, TCVLinkFixup &fixup,
                  std::unique_ptr<TCVTitleMeasures> measures = nullptr);
    ~TCVMapBuilder();

    void BuildSheet(const TCVSheetRecord &sheet, TORBGraphicFrame *frame);

    // For a large map: measures the titles ahead (TCVTitleMeasures) and
    // meanwhile, on a thread of its own, makes the memory of the topics,
    // their lines and link lines ready (CVGraphicHeap::Reserve). None for a
    // small map, which is measured and made as it comes.
    static std::unique_ptr<TCVTitleMeasures> Prepare(const TCVMapRecords &records);
    // The memory part of Prepare alone, for a map of that many topics and
    // link lines.
    static void MakeRoomFor(size_t topics, size_t links);

private:
    // parent none: a central topic of the sheet.
    TORBChildNode *BuildTopic(const TCVTopicRecord &record, TORBGraphicNode *parent,
                              TORBGraphicFrame *frame);
    void FillTopic(TORBChildNode *node, const TCVTopicRecord &record, TORBGraphicNode *parent,
                   TORBGraphicFrame *frame);
    void ReadLinkLines(TORBChildNode *node, const TCVTopicRecord &record);
    struct TShared
    {
        QByteArray Bytes;
        QString Text;
    };
    static const QString &Shared(TShared &cache, QByteArrayView utf8);

    const TCVMapRecords &m_records;
    TCVLinkFixup &m_fixup;
    TShared m_fontName;
    TShared m_expanded;
    std::unique_ptr<TCVTitleMeasures> m_measures; // none for a small map
};
