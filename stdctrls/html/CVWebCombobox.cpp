/*
 * Works on one select element through its option list from HtmlSelectOptions, which the tests show
 * includes options inside an optgroup. Reads and writes look options up by index in a list fetched
 * anew on each call, so the only state kept is the select reference. After each insertion or
 * removal, HtmlSelectResetSelectedness runs on the select.
 */
#include "CVWebCombobox.h"

#include "CVHtmlElement.h"
#include "CVHtmlSelect.h"

TCVWebCombobox::TCVWebCombobox(TCVHtmlNode *AWebCombo)
{
    SetCombInterface(AWebCombo);
}

void TCVWebCombobox::SetCombInterface(TCVHtmlNode *AWebCombo)
{
    // Anything that is not a select is stored as nullptr, so every later call sees an unbound
    // wrapper.
    m_select.Set(IsSelectElement(AWebCombo) ? AWebCombo : nullptr);
}

int TCVWebCombobox::Count() const
{
    return int(HtmlSelectOptions(m_select.Get()).size());
}

int TCVWebCombobox::ItemIndex() const
{
    const TCVHtmlNode *select = m_select.Get();
    return select ? HtmlSelectSelectedIndex(select) : -1;
}

void TCVWebCombobox::SetItemIndex(int Index)
{
    const std::vector<TCVHtmlNode *> options = HtmlSelectOptions(m_select.Get());
    // Each option is selected only when its index equals Index, so -1, or 5 with three options,
    // leaves none selected.
    for (size_t i = 0; i < options.size(); ++i)
        options[i]->SetSelected(int(i) == Index);
}

QString TCVWebCombobox::Name() const
{
    const TCVHtmlNode *select = m_select.Get();
    return select ? select->Name() : QString();
}

void TCVWebCombobox::SetName(const QString &Name)
{
    if (TCVHtmlNode *select = m_select.Get())
        select->SetAttribute(QStringLiteral("name"), Name);
}

QString TCVWebCombobox::Value() const
{
    return HtmlOptionValue(Option(ItemIndex()));
}

void TCVWebCombobox::SetValue(const QString &Value)
{
    bool found = false;
    for (TCVHtmlNode *option : HtmlSelectOptions(m_select.Get())) {
        // Once found is true, no later option can match: for values a, b, a and Value "a", only
        // the first is selected.
        const bool match = !found && HtmlOptionValue(option) == Value;
        option->SetSelected(match);
        found = found || match;
    }
}

void TCVWebCombobox::Add(TCVHtmlNode *Ele)
{
    Insert(Ele, -1);
}

void TCVWebCombobox::Insert(TCVHtmlNode *Ele, int Index)
{
    TCVHtmlNode *select = m_select.Get();
    if (!select || !Ele || !Ele->IsTag(QLatin1String("option")))
        return;
    // Option gives nullptr for any out-of-range Index, -1 included, so Add and bad indexes append
    // to the select.
    TCVHtmlNode *before = Option(Index);
    // Inserting into before's own parent keeps the new option inside the same optgroup as the
    // option it precedes.
    const bool inserted = before ? before->Parent()->InsertBefore(Ele, before) : select->AppendChild(Ele);
    if (inserted)
        HtmlSelectResetSelectedness(select);
}

void TCVWebCombobox::Remove(int Index)
{
    if (TCVHtmlNode *option = Option(Index)) {
        // Removes the option from its own parent, which may be an optgroup rather than the select.
        option->Parent()->RemoveChild(option);
        HtmlSelectResetSelectedness(m_select.Get());
    }
}

QString TCVWebCombobox::GetItemByIndex(int Index) const
{
    const TCVHtmlNode *option = Option(Index);
    return option ? option->InnerText() : QString();
}

QString TCVWebCombobox::GetItemByName(const QString &Name) const
{
    if (Name.isEmpty())
        return QString();
    for (const TCVHtmlNode *option : HtmlSelectOptions(m_select.Get())) {
        if (option->Name() == Name || option->Id() == Name)
            return option->InnerText();
    }
    return QString();
}

QVariant TCVWebCombobox::GetItemAttribute(int Index, const QString &Name) const
{
    // Unbound answers 0, which tells it apart from the null QVariant given for a missing option or
    // attribute.
    if (!m_select.Get())
        return QVariant(0);
    const TCVHtmlNode *option = Option(Index);
    if (!option || !option->HasAttribute(Name))
        return QVariant();
    return QVariant(option->Attribute(Name));
}

TCVHtmlNode *TCVWebCombobox::Option(int Index) const
{
    const std::vector<TCVHtmlNode *> options = HtmlSelectOptions(m_select.Get());
    // Bounds check on the freshly read list; negative or too large indexes give nullptr.
    return Index >= 0 && Index < int(options.size()) ? options[size_t(Index)] : nullptr;
}
