/*
 * Ties the parser's parts together. One document is created up front and kept. The table
 * collection is bound to that document for its whole life. The element collection is pointed at
 * the document's All() after each parse.
 */
#include "CVHtmlParser.h"

#include "CVError.h"
#include "CVHtmlElement.h"

TCVHtmlParser::TCVHtmlParser()
    : m_htmlDoc(std::make_unique<TCVHtmlDocument>()),
      m_webTables(std::make_unique<TCVTableCollection>(m_htmlDoc.get())),
      m_webElements(std::make_unique<TCVWebElementCollection>()),
      m_webComb(std::make_unique<TCVWebCombobox>())
{
}

TCVHtmlParser::~TCVHtmlParser() = default;

void TCVHtmlParser::SetHTML(const QString &Value)
{
    // Nothing was set at first: setting empty HTML then changes nothing either.
    if (Value == m_html)
        return;
    // The document is parsed before m_html is stored, so if SetHtml throws, m_html still matches
    // the old tree.
    m_htmlDoc->SetHtml(Value);
    m_html = Value;
    m_webElements->SetCollection(m_htmlDoc->All());
}

QString TCVHtmlParser::BodyText() const
{
    const TCVHtmlNode *body = m_htmlDoc->Body();
    return body ? body->InnerText() : QString();
}

TCVWebCombobox *TCVHtmlParser::GetWebCombobox(const QString &Name)
{
    if (m_webElements->Collection().IsNull())
        return nullptr;
    TCVHtmlNode *element = m_webElements->GetElementByName(Name);
    // A missing element is not an error; the single wrapper is then pointed at null.
    if (element && !IsSelectElement(element))
        throw CVError(QStringLiteral("页面元素“%1”不是下拉列表框").arg(Name));
    m_webComb->SetCombInterface(element);
    return m_webComb.get();
}
