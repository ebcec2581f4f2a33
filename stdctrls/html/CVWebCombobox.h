#pragma once
// Reads and changes the options and selection of one <select> element. It
// is safe to use unbound: reads then return empty values and writes are
// ignored, so callers need no null checks.

#include "CVHtmlNodeRef.h"

#include <QString>
#include <QVariant>

class TCVHtmlNode;

class TCVWebCombobox
{
public:
    explicit TCVWebCombobox(TCVHtmlNode *AWebCombo = nullptr);

    // The select element; nullptr when none, or when its document has been
    // given new HTML since.
    TCVHtmlNode *CombInterface() const { return m_select.Get(); }
    // Points the wrapper at a select element (anything else counts as none).
    void SetCombInterface(TCVHtmlNode *AWebCombo);

    int Count() const;
    // The selected option's index; -1 when none is selected or without a select box.
    int ItemIndex() const;
    // Selects option Index alone; any other index leaves none selected.
    void SetItemIndex(int Index);
    QString Name() const;
    void SetName(const QString &Name);
    // The selected option's value.
    QString Value() const;
    // Selects the first option of that value, none when no option has it.
    void SetValue(const QString &Value);

    // Adds an option element (made by the select's document) at the end, or
    // before option Index (at the end when Index is out of range).
    void Add(TCVHtmlNode *Ele);
    void Insert(TCVHtmlNode *Ele, int Index);
    void Remove(int Index);

    // The option's text; empty when there is no such option.
    QString GetItemByIndex(int Index) const;
    // The text of the option whose name or id is Name.
    QString GetItemByName(const QString &Name) const;
    // A null QVariant for a missing option or attribute; 0 when unbound.
    QVariant GetItemAttribute(int Index, const QString &Name) const;

private:
    TCVHtmlNode *Option(int Index) const;

    TCVHtmlNodeRef m_select;
};
