#pragma once
// A fast reader for the XML that map files are made of: UTF-8 documents of
// elements, attributes, text, CDATA sections, comments and processing
// instructions, with the predefined entities and character references. It
// checks well-formedness strictly and answers Unsupported for anything
// outside that (a DOCTYPE, another encoding, names beyond ASCII, other
// entities), so that the general reader (QXmlStreamReader) can take over;
// on Malformed the general reader is run too, to give its verdict and
// message. It never accepts a document the general reader refuses.

#include "CVXmlHandler.h"

#include <QByteArray>
#include <QByteArrayView>

#include <string>
#include <vector>

class TCVXmlScanner
{
public:
    enum TResult { Done, Unsupported, Malformed };

    // Delivers the document's events to handler; an exception thrown by the
    // handler passes through.
    TResult Parse(QByteArrayView document, TCVXmlHandler &handler);

    // Whether every byte sequence is UTF-8 and every character one XML allows.
    static bool IsCleanUtf8Xml(QByteArrayView data);

private:
    struct TStop
    {
        TResult Result;
    };
    [[noreturn]] static void Fail(TResult result) { throw TStop{result}; }

    void ParseDeclaration();
    void ParseMisc(bool afterRoot);
    void ParseContent();
    void ParseStartTag();
    void ParseEndTag();
    void ParseComment();
    void ParseProcessingInstruction();
    void ParseCData();
    void ParseText();
    QByteArrayView ReadName();
    bool SkipWhitespace();
    void Expect(char c);
    bool StartsWith(const char *text) const;
    // Appends the character an entity or character reference stands for.
    void ReadReference(std::string &out);

    // An attribute read from the current start tag: its value lies either
    // in the document or, after entity or white-space replacement, in
    // m_attributeText.
    struct TPendingAttribute
    {
        QByteArrayView Name;
        qsizetype Offset; // into m_attributeText; -1 for Direct
        qsizetype Length;
        const char *Direct;
    };

    const char *m_p = nullptr;
    const char *m_end = nullptr;
    TCVXmlHandler *m_handler = nullptr;
    std::vector<QByteArrayView> m_open;
    std::string m_text;
    std::string m_attributeText;
    std::vector<TPendingAttribute> m_pending;
    std::vector<TCVXmlAttribute> m_attributes;
};
