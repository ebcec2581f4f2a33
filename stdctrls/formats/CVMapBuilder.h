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

#include <vector>

class TCVLinkFixup;
class TCVMapRecords;
class TORBChildNode;
class TORBGraphicFrame;
class TORBGraphicNode;
struct TCVSheetRecord;
struct TCVTopicRecord;

class TCVMapBuilder
{
public:
    TCVMapBuilder(const TCVMapRecords &records, TCVLinkFixup &fixup);

    void BuildSheet(const TCVSheetRecord &sheet, TORBGraphicFrame *frame);

private:
    // parent none: a central topic of the sheet.
    TORBChildNode *BuildTopic(const TCVTopicRecord &record, TORBGraphicNode *parent,
                              TORBGraphicFrame *frame);
    void FillTopic(TORBChildNode *node, const TCVTopicRecord &record, TORBGraphicNode *parent,
                   TORBGraphicFrame *frame);
    void ReadLinkLines(TORBChildNode *node, const TCVTopicRecord &record);
    // Shaping the topics' texts is the larger part of making them: it is
    // done ahead for every topic of the map, spread over worker threads.
    void MeasureTexts();
    // A topic's text read and measured ahead, and the font it was measured
    // in (Font < 0 when that failed: the topic is then read as usual).
    struct TMeasured
    {
        QString Text;
        QSize Extent;
        qint16 Worker = 0;
        qint16 Font = -1;
    };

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
    std::vector<TMeasured> m_measured; // empty for a small map
    TMeasured m_unmeasured;
    // The fonts each worker measured in.
    std::vector<std::vector<TCVFont>> m_measureFonts;
};
