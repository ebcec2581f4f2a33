#pragma once
// What an XML reader tells whoever builds records from a document: one call
// per start tag, end tag and piece of character data, in document order.
// Names and text come as UTF-8 with the XML rules already applied (entities
// replaced, line ends and attribute white space normalised). The views are
// valid only during the call.

#include <QByteArrayView>

struct TCVXmlAttribute
{
    QByteArrayView Name;
    QByteArrayView Value;
};

class TCVXmlHandler
{
public:
    virtual ~TCVXmlHandler() = default;

    // Forgets everything received so far: the document is read again from
    // its start (the fast reader gave up and the general one takes over).
    virtual void Reset() = 0;
    virtual void StartElement(QByteArrayView name, const TCVXmlAttribute *attributes,
                              int count) = 0;
    virtual void EndElement() = 0;
    // A piece of text or of a CDATA section of the current element; one
    // run of text may come in several pieces.
    virtual void Characters(QByteArrayView text, bool cdata) = 0;
    // Comments and processing instructions, whose content nobody reads.
    virtual void Comment() {}
    virtual void ProcessingInstruction() {}
};

// True when the text is only XML white space (blank, tab, CR, LF).
inline bool CVIsXmlWhitespace(QByteArrayView text)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}
