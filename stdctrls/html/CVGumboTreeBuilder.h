#pragma once
// Builds a document's element tree from gumbo's parse of a piece of HTML.

#include <QByteArray>

class TCVHtmlDocument;

class TCVGumboTreeBuilder
{
public:
    // Replaces the document's tree by the parse of the UTF-8 markup. The
    // markup is expected to have passed the input guard.
    static void Build(TCVHtmlDocument &document, const QByteArray &utf8);
};
