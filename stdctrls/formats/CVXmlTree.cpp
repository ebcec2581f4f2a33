/*
 * Builds a TCVXmlTree as the TCVXmlHandler that TCVXmlReader feeds. StartElement appends a node
 * and links it to its parent, Characters adds text to the arena, EndElement closes the node, and
 * the query methods then walk the finished records. m_open keeps, for each open element, its index
 * and its last child, so each new child links in constant time. Text is kept only while it is the
 * last thing stored in m_arena, which lets StartElement and EndElement drop unwanted text by
 * truncating the arena. Events after the root has closed are ignored.
 */
#include "CVXmlTree.h"

#include "CVError.h"
#include "CVXmlReader.h"

#include <limits>

TCVXmlTree::TCVXmlTree() = default;

// Reset runs first so a second read starts from an empty tree. On any exception it runs again
// before rethrowing, which leaves the tree empty after a failed read.
void TCVXmlTree::ReadData(const QByteArray &data)
{
    Reset();
    try {
        TCVXmlReader::ReadData(data, *this);
    } catch (...) {
        Reset();
        throw;
    }
}

void TCVXmlTree::Reset()
{
    m_nodes.clear();
    m_attributes.clear();
    m_arena.clear();
    m_names.clear();
    m_nameIds.clear();
    m_open.clear();
    m_done = false;
}

// The lookup uses fromRawData, so nothing is copied for a name already seen. A new name gets the
// next number, which is its index in m_names; element and attribute names share one numbering.
qint32 TCVXmlTree::Intern(QByteArrayView name)
{
    const QByteArray key = QByteArray::fromRawData(name.data(), name.size());
    const auto it = m_nameIds.constFind(key);
    if (it != m_nameIds.constEnd())
        return it.value();
    const qint32 id = qint32(m_names.size());
    m_names.push_back(name.toByteArray());
    m_nameIds.insert(m_names.back(), id);
    return id;
}

qint32 TCVXmlTree::Find(QByteArrayView name) const
{
    return m_nameIds.value(QByteArray::fromRawData(name.data(), name.size()), -1);
}

// Appends bytes to the arena and returns where they start. Offsets and lengths are qint32, so the
// arena may not pass 2^31 - 1 bytes, and crossing that raises CVError.
qint32 TCVXmlTree::Store(QByteArrayView bytes)
{
    if (qint64(m_arena.size()) + bytes.size() > std::numeric_limits<qint32>::max())
        throw CVError(QStringLiteral("文件太大，无法读取。"));
    const qint32 offset = qint32(m_arena.size());
    m_arena.append(bytes.data(), size_t(bytes.size()));
    return offset;
}

void TCVXmlTree::StartElement(QByteArrayView name, const TCVXmlAttribute *attributes, int count)
{
    if (m_done || (m_open.empty() && !m_nodes.empty()))
        return; // nothing follows the root in a well-formed document
    if (m_nodes.size() >= size_t(std::numeric_limits<qint32>::max()))
        throw CVError(QStringLiteral("文件太大，无法读取。"));
    const TElement index = TElement(m_nodes.size());
    // Children are chained through FirstChild and NextSibling in document order: <r><a/><b/></r>
    // gives r.FirstChild = a and a.NextSibling = b.
    if (!m_open.empty()) {
        TOpen &parent = m_open.back();
        TNode &p = m_nodes[size_t(parent.Element)];
        if (!p.HasElements) {
            p.HasElements = true;
            // Text before the first child element is the last thing stored:
            // an element holding elements has no text anybody reads.
            if (p.TextLength > 0) {
                m_arena.resize(size_t(p.TextOffset));
                p.TextLength = 0;
            }
        }
        if (parent.LastChild == kNone)
            p.FirstChild = index;
        else
            m_nodes[size_t(parent.LastChild)].NextSibling = index;
        parent.LastChild = index;
    }
    TNode node;
    node.Name = Intern(name);
    // All of an element's attributes are pushed here before any other element, so they form one
    // contiguous run of m_attributes starting at AttributesFirst.
    node.AttributesFirst = qint32(m_attributes.size());
    node.AttributesCount = count;
    for (int i = 0; i < count; ++i) {
        TAttribute a;
        a.Name = Intern(attributes[i].Name);
        a.Length = qint32(attributes[i].Value.size());
        a.Offset = Store(attributes[i].Value);
        m_attributes.push_back(a);
    }
    m_nodes.push_back(node);
    m_open.push_back({index, kNone});
}

void TCVXmlTree::EndElement()
{
    if (m_open.empty())
        return;
    TNode &node = m_nodes[size_t(m_open.back().Element)];
    // Text without CDATA that is only white space, as CVIsXmlWhitespace judges it, is dropped by
    // truncating the arena. It is the last stored bytes, because an element with stored text has
    // no children.
    if (!node.HasCData && node.TextLength > 0
        && CVIsXmlWhitespace(QByteArrayView(m_arena.data() + node.TextOffset, node.TextLength))) {
        m_arena.resize(size_t(node.TextOffset));
        node.TextLength = 0;
    }
    m_open.pop_back();
    if (m_open.empty())
        m_done = true;
}

void TCVXmlTree::Characters(QByteArrayView text, bool cdata)
{
    if (m_open.empty() || text.isEmpty())
        return;
    TNode &node = m_nodes[size_t(m_open.back().Element)];
    // Once an element has children, later text is ignored, so the indentation between children is
    // never stored.
    if (node.HasElements)
        return;
    // The first piece fixes TextOffset. Later pieces, such as text after a comment or a CDATA
    // section, follow it directly in the arena, so they read as one string.
    if (node.TextLength == 0)
        node.TextOffset = qint32(m_arena.size());
    Store(text);
    node.TextLength += qint32(text.size());
    node.HasCData = node.HasCData || cdata;
}

QByteArrayView TCVXmlTree::Name(TElement e) const
{
    if (e == kNone)
        return QByteArrayView();
    return m_names[size_t(m_nodes[size_t(e)].Name)];
}

bool TCVXmlTree::IsNamed(TElement e, QByteArrayView name) const
{
    return e != kNone && Name(e) == name;
}

TCVXmlTree::TElement TCVXmlTree::Child(TElement e, QByteArrayView name) const
{
    if (e == kNone)
        return kNone;
    // A name that was never interned cannot match any element, so the search ends without walking
    // the children.
    const qint32 id = Find(name);
    if (id < 0)
        return kNone;
    for (TElement c = m_nodes[size_t(e)].FirstChild; c != kNone; c = m_nodes[size_t(c)].NextSibling)
        if (m_nodes[size_t(c)].Name == id)
            return c;
    return kNone;
}

TCVXmlTree::TElement TCVXmlTree::Path(TElement e, std::initializer_list<QByteArrayView> names) const
{
    for (QByteArrayView name : names)
        e = Child(e, name);
    return e;
}

const TCVXmlTree::TAttribute *TCVXmlTree::FindAttribute(TElement e, QByteArrayView name) const
{
    if (e == kNone)
        return nullptr;
    const qint32 id = Find(name);
    if (id < 0)
        return nullptr;
    const TNode &node = m_nodes[size_t(e)];
    for (qint32 i = 0; i < node.AttributesCount; ++i) {
        const TAttribute &a = m_attributes[size_t(node.AttributesFirst + i)];
        if (a.Name == id)
            return &a;
    }
    return nullptr;
}

bool TCVXmlTree::HasAttribute(TElement e, QByteArrayView name) const
{
    return FindAttribute(e, name) != nullptr;
}

// Returns an empty but not null string, so a present empty attribute differs from a missing one,
// which Attribute returns as a null QString.
QString TCVXmlTree::Decode(qint32 offset, qint32 length) const
{
    if (length <= 0)
        return QStringLiteral("");
    return QString::fromUtf8(m_arena.data() + offset, length);
}

QString TCVXmlTree::Attribute(TElement e, QByteArrayView name) const
{
    const TAttribute *a = FindAttribute(e, name);
    return a ? Decode(a->Offset, a->Length) : QString();
}

QString TCVXmlTree::Text(TElement e) const
{
    if (e == kNone)
        return QStringLiteral("");
    const TNode &node = m_nodes[size_t(e)];
    if (node.HasElements)
        throw CVError(QStringLiteral("元素“%1”不只包含一个文本节点")
                              .arg(QString::fromUtf8(m_names[size_t(node.Name)])));
    return Decode(node.TextOffset, node.TextLength);
}
