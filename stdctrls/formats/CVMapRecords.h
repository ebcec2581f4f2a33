#pragma once
// A compact parse of one of our map files, made before any topic exists: per
// topic the text of each child element (the first of each name), its icons,
// link-line items and children; per sheet its caption and central topics.
// Strings stay UTF-8 in one arena and no element tree is kept, which keeps
// large maps cheap. Malformed XML yields no records at all, so nothing is
// ever half-built from a broken file.
//
// The reading rules kept here:
// - of the root's children the first is skipped whatever it is, then every
//   child with an attribute "caption" is a sheet, up to the first child
//   without one;
// - a sheet's topics are the element children of each of its "items";
//   a topic's children those of its first "childs" element;
// - an element's text is its text and CDATA joined (comments ignored); an
//   element holding another element has no text, and reading it fails.

#include "CVXmlHandler.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <string>
#include <vector>

// The text of one element or attribute in the arena.
struct TCVSlice
{
    static constexpr qint32 kMissing = -1; // no such element: reads as the empty text
    static constexpr qint32 kComplex = -2; // holds elements: reading it fails
    qint32 Offset = 0;
    qint32 Length = kMissing;
    bool IsMissing() const { return Length == kMissing; }
};

enum TCVTopicField {
    tfId, tfText, tfLeft, tfTop, tfWidth, tfHeight, tfFontColor, tfFontSize, tfFontName,
    tfFontItalic, tfFontBold, tfFontUnderline, tfFontStrikeOut, tfLineWidth, tfLineColor,
    tfLineStyle, tfLineType, tfBkColor, tfDescription, tfHint, tfLink, tfLinkType,
    tfExpanded, tfIsMain, tfShape,
    tfFieldCount
};

enum TCVLinkField {
    lfId, lfP1, lfP2, lfP3, lfP4, lfColor, lfPenWidth, lfLineType, lfAroowsType,
    lfFieldCount
};

struct TCVTopicRecord
{
    // Each value's place relative to the first value stored for the topic,
    // and its length, in 16 bits each (a record of a 100,000-topic map is
    // then 136 bytes, not 232). A value that does not fit (long notes, an
    // odd element order) is kept aside; TCVMapRecords::Field finds it.
    static constexpr quint16 kMissing = 0xFFFF;
    static constexpr quint16 kComplex = 0xFFFE;
    static constexpr quint16 kAside = 0xFFFD;

    TCVTopicRecord()
    {
        for (quint16 &l : Len)
            l = kMissing;
    }

    qint32 Base = -1;
    quint16 Rel[tfFieldCount] = {};
    quint16 Len[tfFieldCount];
    qint32 ImagesFirst = 0;
    qint32 ImagesCount = 0;
    qint32 LinksFirst = 0;
    qint32 LinksCount = 0;
    qint32 FirstChild = -1;
    qint32 NextSibling = -1;
    qint32 Depth = 0; // 0: directly in a sheet's "items"
    // Which of the first "images", "linkline" and "childs" were met.
    bool SeenImages = false;
    bool SeenLinkLine = false;
    bool SeenChilds = false;
};

struct TCVLinkRecord
{
    bool HasId = false;
    TCVSlice Fields[lfFieldCount];
};

struct TCVSheetRecord
{
    TCVSlice Caption;
    std::vector<qint32> Topics; // the central topics, in file order
};

class TCVMapRecords : public TCVXmlHandler
{
public:
    // Deeper branches than this are refused with a clear error (no real map
    // comes near; a crafted file must not exhaust the stack of whoever walks
    // the tree later).
    static constexpr int kMaxTopicDepth = 10000;
    // A file with more topics than this is refused before it can exhaust
    // the memory (ten times the largest maps the editor is made for).
    static constexpr qint64 kMaxTopics = 1'000'000;

    TCVMapRecords();

    // Reads the file; raises CVError when it cannot be read or is not
    // well-formed.
    void ReadFile(const QString &fileName);
    void ReadData(const QByteArray &data);

    bool HasRoot() const { return m_hasRoot; }
    // The root's attribute "name" (empty when missing).
    QByteArray RootNameAttribute() const { return m_rootName; }
    TCVSlice Version() const { return m_version; }
    TCVSlice Remark() const { return m_remark; }
    const std::vector<TCVSheetRecord> &Sheets() const { return m_sheets; }
    const std::vector<TCVTopicRecord> &Topics() const { return m_topics; }
    const std::vector<TCVSlice> &Images() const { return m_images; }
    const std::vector<TCVLinkRecord> &Links() const { return m_links; }

    // Where a topic's value is (missing: the empty text).
    TCVSlice Field(const TCVTopicRecord &topic, TCVTopicField field) const;
    // The UTF-8 text of a slice; the empty text when missing.
    QByteArrayView Bytes(TCVSlice slice, const char *elementName) const;
    QString Text(TCVSlice slice, const char *elementName) const;
    // The element names of the fields, as in the file.
    static const char *FieldName(TCVTopicField field);
    static const char *LinkFieldName(TCVLinkField field);

    // TCVXmlHandler
    void Reset() override;
    void StartElement(QByteArrayView name, const TCVXmlAttribute *attributes, int count) override;
    void EndElement() override;
    void Characters(QByteArrayView text, bool cdata) override;
    void Comment() override;
    void ProcessingInstruction() override;

private:
    enum TContextKind {
        ctxRoot, ctxFileInfo, ctxValue, ctxSheet, ctxItems, ctxTopic, ctxImages,
        ctxLinkLine, ctxContainer
    };
    // A sheet element may also be the first "fileinfo" (a crafted file).
    struct TContext
    {
        TContextKind Kind;
        qint32 Index = -1;     // sheet, topic or container owner
        qint32 LastChild = -1; // containers: the last topic added
        bool FileInfo = false; // "ver" and "remark" are read here
        // Values: where the text goes (no record is added while a value
        // is read, so the pointer stays good), or which field of which
        // topic; and where it starts.
        TCVSlice *Target = nullptr;
        qint32 Topic = -1;
        int Field = -1;
        bool Complex = false;
        qint32 Start = 0;
    };

    void Reserve(qint64 documentSize);
    void RootChild();
    void BeginValue(TCVSlice *target, qint32 topic = -1, int field = -1);
    void StoreField(qint32 topic, int field, TCVSlice slice);
    TCVSlice Store(QByteArrayView bytes);
    void BeginTopic(TContext &container);
    void CheckArena(qsizetype more) const;

    std::string m_arena;
    std::vector<TContext> m_stack;
    int m_ignore = 0; // depth inside an element nobody reads
    bool m_hasRoot = false;
    bool m_rootDone = false;
    QByteArray m_rootName;
    int m_rootChildren = 0;
    bool m_walkStopped = false;
    bool m_lastRootChildText = false;
    bool m_haveFileInfo = false;
    TCVSlice m_version;
    TCVSlice m_remark;
    std::vector<TCVSheetRecord> m_sheets;
    std::vector<TCVTopicRecord> m_topics;
    std::vector<TCVSlice> m_images;
    std::vector<TCVLinkRecord> m_links;
    QHash<qint64, TCVSlice> m_aside; // topic * tfFieldCount + field
};
