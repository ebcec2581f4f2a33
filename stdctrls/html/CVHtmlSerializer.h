#pragma once
// Writing parsed HTML back as markup (a node's innerHTML and outerHTML).

#include <QString>

class TCVHtmlNode;

QString HtmlInnerHtml(const TCVHtmlNode *node);
QString HtmlOuterHtml(const TCVHtmlNode *node);
