/*
 * Keeps a list of caption and sheet pairs. Each sheet is freed together with its widget when it is
 * removed, when the list is cleared, or when the manager is destroyed. Open and Save only forward
 * to the virtual DoOpen and DoSave, whose bodies here do nothing.
 */
#include "ORBBaseFrameManager.h"

#include "CVError.h"
#include "ORBGraphicFrame.h"

#include <QWidget>

TORBBaseFrameManager::TORBBaseFrameManager() = default;

TORBBaseFrameManager::~TORBBaseFrameManager()
{
    if (!m_sheets.isEmpty())
        Clear();
}

void TORBBaseFrameManager::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= m_sheets.size())
        throw CVError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TORBBaseFrameManager::FreeSheet(TORBGraphicFrame *frame)
{
    if (!frame)
        return;
    // The widget first, as it shows the sheet; then the sheet itself.
    delete frame->Owner();
    delete frame;
}

void TORBBaseFrameManager::Add(const QString &Name, TORBGraphicFrame *Frame)
{
    // A null frame is listed under the name, with no caption to set.
    if (Frame)
        Frame->Caption = Name;
    m_sheets.append(qMakePair(Name, Frame));
}

void TORBBaseFrameManager::Remove(int Index)
{
    CheckIndex(Index);
    TORBGraphicFrame *frame = m_sheets.at(Index).second;
    // The entry is dropped before the sheet is freed, so code run while the sheet is destroyed no
    // longer finds it listed.
    m_sheets.removeAt(Index);
    FreeSheet(frame);
}

void TORBBaseFrameManager::Clear()
{
    // Clear works on a copy and empties the list first, for the same reason as Remove.
    const auto sheets = m_sheets;
    m_sheets.clear();
    for (const auto &sheet : sheets)
        FreeSheet(sheet.second);
}

TORBGraphicFrame *TORBBaseFrameManager::GetItem(int Index) const
{
    // Unlike the other methods that take an index, an index out of range gives null here instead
    // of raising CVError.
    return Index >= 0 && Index < m_sheets.size() ? m_sheets.at(Index).second : nullptr;
}

QString TORBBaseFrameManager::GetItemText(int Index) const
{
    CheckIndex(Index);
    return m_sheets.at(Index).first;
}

void TORBBaseFrameManager::SetItemText(int Index, const QString &Value)
{
    CheckIndex(Index);
    m_sheets[Index].first = Value;
    if (TORBGraphicFrame *frame = m_sheets.at(Index).second)
        frame->Caption = Value;
}

int TORBBaseFrameManager::IndexOf(const TORBGraphicFrame *Frame) const
{
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets.at(i).second == Frame)
            return i;
    return -1;
}

void TORBBaseFrameManager::Open(const QString &FileName, TORBGraphicFrame *Frame)
{
    DoOpen(FileName, Frame);
}

void TORBBaseFrameManager::Open()
{
    DoOpen();
}

void TORBBaseFrameManager::Save()
{
    DoSave();
}

void TORBBaseFrameManager::DoOpen()
{
}

void TORBBaseFrameManager::DoOpen(const QString &, TORBGraphicFrame *)
{
}

void TORBBaseFrameManager::DoSave()
{
}
