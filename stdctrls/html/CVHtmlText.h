#pragma once
// Plain text of parsed HTML, as a reader of the rendered page would copy it.

#include <QString>

class TCVHtmlNode;

// The text of the node's content by the rules written down in CVHtmlText.cpp;
// lines end in CR LF, with no break at the start or the end.
QString HtmlInnerText(const TCVHtmlNode *node);
