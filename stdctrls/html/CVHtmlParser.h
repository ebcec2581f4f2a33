#pragma once
// Turns a piece of HTML (a FreeMind note, for instance) into a parsed
// document from which callers take the plain text, and gives access to its
// tables, elements and select boxes.
//
// Parsing is synchronous: SetHTML returns with the document complete; no
// event loop runs in between, so nothing else happens in the middle of an
// import.
//
// Typical use:
//     TCVHtmlParser parser;
//     parser.SetHTML(noteHtml);
//     const QString notes = parser.BodyText();

#include "CVHtmlDocument.h"
#include "CVTableCollection.h"
#include "CVWebCombobox.h"
#include "CVWebElementCollection.h"

#include <QString>

#include <memory>

class TCVHtmlParser
{
public:
    TCVHtmlParser();
    ~TCVHtmlParser();
    TCVHtmlParser(const TCVHtmlParser &) = delete;
    TCVHtmlParser &operator=(const TCVHtmlParser &) = delete;

    // The document; it exists from the start (empty) and is kept, its tree
    // replaced by each new HTML.
    TCVHtmlDocument *HtmlDoc() const { return m_htmlDoc.get(); }

    // The HTML set last.
    const QString &HtmlText() const { return m_html; }
    // Parses the HTML into the document; the same HTML as last time does
    // nothing. Throws CVError for HTML beyond TCVHtmlDocument::MaxHtmlBytes
    // (the document and HtmlText then stay as they were).
    void SetHTML(const QString &Value);

    // The plain text of the document's body (rules in CVHtmlText.cpp).
    QString BodyText() const;

    TCVTableCollection *WebTables() const { return m_webTables.get(); }
    // All elements of the document; without a collection until the first SetHTML.
    TCVWebElementCollection *WebElements() const { return m_webElements.get(); }

    // nullptr before the first SetHTML. Otherwise the one select-box wrapper
    // of the parser (never to be freed by the caller), pointed at the element
    // named (or with the id) Name, or at nothing when there is none. Throws
    // CVError when that element is not a select box.
    TCVWebCombobox *GetWebCombobox(const QString &Name);

private:
    std::unique_ptr<TCVHtmlDocument> m_htmlDoc;
    QString m_html;
    std::unique_ptr<TCVTableCollection> m_webTables;
    std::unique_ptr<TCVWebElementCollection> m_webElements;
    std::unique_ptr<TCVWebCombobox> m_webComb;
};
