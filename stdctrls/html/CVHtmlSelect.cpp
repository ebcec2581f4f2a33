/*
 * Free functions over a select element's option list as HtmlSelectOptions gathers it; the selected
 * index, the reset and the value all read or set each option node's own Selected flag.
 */
#include "CVHtmlSelect.h"

#include "CVHtmlNode.h"

std::vector<TCVHtmlNode *> HtmlSelectOptions(const TCVHtmlNode *select)
{
    std::vector<TCVHtmlNode *> options;
    if (!select)
        return options;
    for (TCVHtmlNode *child : select->ChildNodes()) {
        if (child->IsTag(QLatin1String("option"))) {
            options.push_back(child);
        } else if (child->IsTag(QLatin1String("optgroup"))) {
            // Only one level of optgroup is searched; options nested deeper are not listed.
            for (TCVHtmlNode *grandChild : child->ChildNodes()) {
                if (grandChild->IsTag(QLatin1String("option")))
                    options.push_back(grandChild);
            }
        }
    }
    return options;
}

int HtmlSelectSelectedIndex(const TCVHtmlNode *select)
{
    const std::vector<TCVHtmlNode *> options = HtmlSelectOptions(select);
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->Selected())
            return int(i);
    }
    return -1;
}

void HtmlSelectResetSelectedness(TCVHtmlNode *select)
{
    // A multiple select, or one whose size parses to a number above 1, may hold any number of
    // selections, so it is left alone; a size that does not parse counts as none.
    if (!select || select->HasAttribute(QStringLiteral("multiple")))
        return;
    bool ok = false;
    const int size = select->Attribute(QStringLiteral("size")).toInt(&ok);
    if (ok && size > 1)
        return;
    const std::vector<TCVHtmlNode *> options = HtmlSelectOptions(select);
    TCVHtmlNode *keep = nullptr;
    // There is no break, so keep ends as the last selected option; e.g. with options 0 and 2
    // selected, only 2 stays.
    for (TCVHtmlNode *option : options) {
        if (option->Selected())
            keep = option;
    }
    // If every option is disabled, keep stays null and every option ends up unselected.
    if (!keep) {
        for (TCVHtmlNode *option : options) {
            if (!option->HasAttribute(QStringLiteral("disabled"))) {
                keep = option;
                break;
            }
        }
    }
    for (TCVHtmlNode *option : options)
        option->SetSelected(option == keep);
}

QString HtmlOptionValue(const TCVHtmlNode *option)
{
    if (!option)
        return QString();
    if (option->HasAttribute(QStringLiteral("value")))
        return option->Attribute(QStringLiteral("value"));
    return option->InnerText().simplified();
}
