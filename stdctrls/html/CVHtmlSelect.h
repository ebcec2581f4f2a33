#pragma once
// The option list and selection of a select element, as browsers keep them.

#include <QString>

#include <vector>

class TCVHtmlNode;

// The select's options in order: option children and those of its optgroups.
std::vector<TCVHtmlNode *> HtmlSelectOptions(const TCVHtmlNode *select);
// The first selected option's index, -1 when none is selected.
int HtmlSelectSelectedIndex(const TCVHtmlNode *select);
// A single-line select box shows exactly one selected option: with none the
// first enabled one is selected, with several only the last stays.
void HtmlSelectResetSelectedness(TCVHtmlNode *select);
// An option's value: its value attribute, else its text with white space collapsed.
QString HtmlOptionValue(const TCVHtmlNode *option);
