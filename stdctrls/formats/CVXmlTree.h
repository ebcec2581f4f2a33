#pragma once
// A read-only element tree of a whole XML document, kept as light records
// (names interned, text and attribute values in one UTF-8 arena), for the
// importers of other programs' map files. It answers the questions those
// importers ask the way a DOM over the document would:
// - the first child element of a name, or "none" (a missing element, which
//   reads as the empty text and has no children and no attributes);
// - an attribute, or null when it is missing;
// - an element's text: its text and CDATA joined; the empty text without
//   any; reading the text of an element that holds elements fails (CVError).
// Text made only of white space is dropped (as a DOM that does not keep
// white space does); CDATA is always kept. Comments and processing
// instructions are not kept. Nothing here recurses, so deep documents are
// safe to build and walk.

#include "CVXmlHandler.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <string>
#include <vector>

class TCVXmlTree : public TCVXmlHandler
{
public:
    using TElement = qint32;
    static constexpr TElement kNone = -1;

    TCVXmlTree();

    // Reads the whole document; raises CVError when it is not well-formed
    // (the tree is then empty).
    void ReadData(const QByteArray &data);

    TElement Root() const { return m_nodes.empty() ? kNone : 0; }
    int ElementCount() const { return int(m_nodes.size()); }

    QByteArrayView Name(TElement e) const;
    bool IsNamed(TElement e, QByteArrayView name) const;
    TElement FirstChild(TElement e) const { return e == kNone ? kNone : m_nodes[size_t(e)].FirstChild; }
    TElement NextSibling(TElement e) const { return e == kNone ? kNone : m_nodes[size_t(e)].NextSibling; }
    // The first child element named exactly name, or kNone.
    TElement Child(TElement e, QByteArrayView name) const;
    // Child(Child(e, a), b)...: a path of first children.
    TElement Path(TElement e, std::initializer_list<QByteArrayView> names) const;

    bool HasAttribute(TElement e, QByteArrayView name) const;
    // The attribute's value; a null QString when the attribute is missing.
    QString Attribute(TElement e, QByteArrayView name) const;

    // The element's text (the empty text for kNone). Raises CVError when the
    // element holds elements.
    QString Text(TElement e) const;

    // TCVXmlHandler
    void Reset() override;
    void StartElement(QByteArrayView name, const TCVXmlAttribute *attributes, int count) override;
    void EndElement() override;
    void Characters(QByteArrayView text, bool cdata) override;

private:
    struct TNode
    {
        qint32 Name = -1;
        TElement FirstChild = kNone;
        TElement NextSibling = kNone;
        qint32 AttributesFirst = 0;
        qint32 AttributesCount = 0;
        qint32 TextOffset = 0;
        qint32 TextLength = 0;
        bool HasElements = false;
        bool HasCData = false;
    };
    struct TAttribute
    {
        qint32 Name;
        qint32 Offset;
        qint32 Length;
    };
    struct TOpen
    {
        TElement Element;
        TElement LastChild;
    };

    qint32 Intern(QByteArrayView name);
    // The interned number of a name, or -1 when no element or attribute has it.
    qint32 Find(QByteArrayView name) const;
    qint32 Store(QByteArrayView bytes);
    const TAttribute *FindAttribute(TElement e, QByteArrayView name) const;
    QString Decode(qint32 offset, qint32 length) const;

    std::vector<TNode> m_nodes;
    std::vector<TAttribute> m_attributes;
    std::string m_arena;
    std::vector<QByteArray> m_names;
    QHash<QByteArray, qint32> m_nameIds;
    std::vector<TOpen> m_open;
    bool m_done = false;
};
