/*
 * Holds the link lines that start at one topic and deletes them. Lines are made through NewLine,
 * which ties each one to this list, the parent's sheet and the parent topic. The list and the
 * lines unhook from each other before any delete, so neither removes itself twice. Changes that
 * matter to the map are reported to the parent's frame.
 */
#include "ORBNodeLinkLineList.h"

#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLinkLine.h"

TORBNodeLinkLineList::TORBNodeLinkLineList() = default;

TORBNodeLinkLineList::~TORBNodeLinkLineList()
{
    // Releases the parent's owning pointer so the parent does not delete this list a second time.
    if (m_parent && m_parent->m_linkLines.get() == this)
        m_parent->m_linkLines.release();
    // A copy is walked and the list is emptied first; each line's m_list is then cleared, so its
    // destructor does not touch these items.
    const QList<TORBNodeLinkLine *> lines = m_items.Snapshot();
    m_items.Clear();
    for (TORBNodeLinkLine *line : lines) {
        line->m_list = nullptr;
        delete line;
    }
    m_parent = nullptr;
}

void TORBNodeLinkLineList::SetParentNode(TORBGraphicNode *value)
{
    if (value == m_parent)
        return;
    m_parent = value;
    if (m_items.IsEmpty())
        return;
    // Every line now starts at the new parent.
    m_items.ForEach([value](TORBNodeLinkLine *line) { line->SetNode(value); });
    if (value && value->Frame())
        value->Frame()->DoLinkLineChanged(value);
}

TORBNodeLinkLine *TORBNodeLinkLineList::NewLine()
{
    auto *line = new TORBNodeLinkLine;
    line->StoreAroowsType(natLeft);
    line->SetPenStyle(psSolid);
    line->SetFrame(m_parent ? m_parent->Frame() : nullptr);
    line->SetNode(m_parent);
    line->SetPenColor(kDefaultColor);
    line->OnDelete = [this](TORBNodeLinkLine *sender) { OnDelete(sender); };
    line->m_list = this;
    return line;
}

TORBNodeLinkLine *TORBNodeLinkLineList::Add(TORBGraphicNode *DestNode)
{
    // A line needs both ends; a source-less list makes none.
    if (!DestNode || !m_parent || HasDestNode(DestNode))
        return nullptr;
    TORBNodeLinkLine *line = NewLine();
    // Set directly rather than through SetDesNode, so AddInLine below registers the line exactly
    // once.
    line->m_destNode = DestNode;
    line->InitPts();
    line->Invalidate();
    m_items.Add(line);
    DestNode->AddInLine(line);
    if (m_parent->Frame())
        m_parent->Frame()->DoLinkLineChanged(line);
    return line;
}

TORBNodeLinkLine *TORBNodeLinkLineList::AddNewItem()
{
    // No destination, points or report; the caller fills the line in.
    TORBNodeLinkLine *line = NewLine();
    m_items.Add(line);
    return line;
}

void TORBNodeLinkLineList::Delete(int index)
{
    Delete(m_items.At(index));
}

void TORBNodeLinkLineList::Delete(TORBNodeLinkLine *line)
{
    if (!line || !m_items.Contains(line))
        return;
    m_items.Remove(line);
    // Cleared so the line's destructor does not remove itself from the list again.
    line->m_list = nullptr;
    delete line; // leaves its destination's incoming list and the sheet
    Invalidate();
    if (m_parent && m_parent->Frame())
        m_parent->Frame()->DoLinkLineChanged(m_parent);
}

void TORBNodeLinkLineList::OnDelete(TORBNodeLinkLine *sender)
{
    Delete(sender);
}

bool TORBNodeLinkLineList::HasDestNode(const TORBGraphicNode *DestNode) const
{
    return LineTo(DestNode) != nullptr;
}

TORBNodeLinkLine *TORBNodeLinkLineList::LineTo(const TORBGraphicNode *DestNode) const
{
    TORBNodeLinkLine *found = nullptr;
    m_items.ForEach([&](TORBNodeLinkLine *line) {
        // Only the first match counts; Add already refuses a second line to the same topic.
        if (!found && line->DestNode() == DestNode)
            found = line;
    });
    return found;
}

void TORBNodeLinkLineList::Invalidate()
{
    m_items.ForEach([](TORBNodeLinkLine *line) { line->Invalidate(); });
}

void TORBNodeLinkLineList::AdjustPositions()
{
    m_items.ForEach([](TORBNodeLinkLine *line) { line->AdjustPosition(); });
}
