#pragma once
// One node of the element tree that the HTML parser builds: the document
// itself, an element, a run of text or a comment. Nodes belong to their
// document, which frees them all at once, so a deep tree never needs a
// recursive destructor; parents hold plain pointers to their children.

#include <QString>
#include <QVector>

#include <vector>

class TCVHtmlDocument;

enum class TCVHtmlNodeType { Document, Element, Text, Comment };

enum class TCVHtmlNamespace { Html, Svg, MathMl };

struct TCVHtmlAttribute
{
    QString Name;
    QString Value;
};

class TCVHtmlNode
{
public:
    TCVHtmlNode(const TCVHtmlNode &) = delete;
    TCVHtmlNode &operator=(const TCVHtmlNode &) = delete;

    TCVHtmlNodeType NodeType() const { return m_type; }
    bool IsElement() const { return m_type == TCVHtmlNodeType::Element; }
    // True for an HTML element of the given lower-case tag name.
    bool IsTag(QLatin1String tagName) const;
    TCVHtmlDocument *OwnerDocument() const { return m_document; }

    TCVHtmlNode *Parent() const { return m_parent; }
    const std::vector<TCVHtmlNode *> &ChildNodes() const { return m_children; }
    int IndexInParent() const { return m_indexInParent; }
    // Is this node an ancestor of (or the same as) other?
    bool Contains(const TCVHtmlNode *other) const;

    // Elements: the tag name, lower-case for HTML elements.
    const QString &TagName() const { return m_tagName; }
    TCVHtmlNamespace Namespace() const { return m_namespace; }
    const QVector<TCVHtmlAttribute> &Attributes() const { return m_attributes; }
    bool HasAttribute(const QString &name) const;
    // The attribute's value, empty when missing; names compare without case.
    QString Attribute(const QString &name) const;
    void SetAttribute(const QString &name, const QString &value);
    void RemoveAttribute(const QString &name);
    QString Id() const { return Attribute(QStringLiteral("id")); }
    QString Name() const { return Attribute(QStringLiteral("name")); }

    // Text and comment nodes: their characters, references already decoded.
    const QString &Data() const { return m_data; }

    // The rendered plain text of the node's content (see CVHtmlText.h).
    QString InnerText() const;
    // The content, or the node with its content, written back as HTML.
    QString InnerHtml() const;
    QString OuterHtml() const;

    // Tree changes; nodes of another document are refused (false).
    bool AppendChild(TCVHtmlNode *child);
    bool InsertBefore(TCVHtmlNode *child, TCVHtmlNode *reference);
    void RemoveChild(TCVHtmlNode *child);

    // The selectedness of an option element: set from its "selected"
    // attribute, changed by the select box it belongs to.
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    friend class TCVHtmlDocument;
    friend class TCVGumboTreeBuilder;
    TCVHtmlNode(TCVHtmlDocument *document, TCVHtmlNodeType type);
    void Detach();
    void Touch();

    TCVHtmlDocument *m_document;
    TCVHtmlNodeType m_type;
    TCVHtmlNamespace m_namespace = TCVHtmlNamespace::Html;
    TCVHtmlNode *m_parent = nullptr;
    int m_indexInParent = -1;
    bool m_selected = false;
    std::vector<TCVHtmlNode *> m_children;
    QString m_tagName;
    QVector<TCVHtmlAttribute> m_attributes;
    QString m_data;
};
