/*
 * Wraps one table element and caches its rows from HtmlTableRows, keyed to the owner document's
 * generation. Row and cell look-ups read that cache; each row's cells come from HtmlRowCells on
 * every call.
 */
#include "CVWebTable.h"

#include "CVHtmlElement.h"

TCVWebTable::TCVWebTable(TCVHtmlNode *aTable)
    : m_table(aTable)
{
}

void TCVWebTable::SetTableInterface(TCVHtmlNode *aTable)
{
    if (aTable != m_table.Get()) {
        m_table.Set(aTable);
        // A different table makes the cached rows stale.
        m_rowsValid = false;
    }
}

const std::vector<TCVHtmlNode *> &TCVWebTable::Rows() const
{
    const TCVHtmlNode *table = m_table.Get();
    // With no table the generation is 0, which could equal a stored value; the !table test below
    // forces a re-read anyway.
    const quint64 generation = table ? table->OwnerDocument()->Generation() : 0;
    // Rows are read again for a new table, a changed document, or no table, so a lost table gives
    // empty rows.
    if (!m_rowsValid || generation != m_rowsGeneration || !table) {
        m_rows = HtmlTableRows(table);
        m_rowsGeneration = generation;
        m_rowsValid = true;
    }
    return m_rows;
}

int TCVWebTable::RowCount() const
{
    return int(Rows().size());
}

int TCVWebTable::GetRowColCount(int Row) const
{
    const std::vector<TCVHtmlNode *> &rows = Rows();
    if (Row < 0 || Row >= int(rows.size()))
        return 0;
    return int(HtmlRowCells(rows[size_t(Row)]).size());
}

QString TCVWebTable::GetCell(int Col, int Row) const
{
    const TCVHtmlNode *cell = GetCellElement(Col, Row);
    // Surrounding whitespace of the cell text is dropped.
    return cell ? cell->InnerText().trimmed() : QString();
}

TCVHtmlNode *TCVWebTable::GetCellElement(int Col, int Row) const
{
    const std::vector<TCVHtmlNode *> &rows = Rows();
    if (Row < 0 || Row >= int(rows.size()))
        return nullptr;
    const std::vector<TCVHtmlNode *> cells = HtmlRowCells(rows[size_t(Row)]);
    // The column is checked only after the row exists; either one out of range gives nullptr.
    return Col >= 0 && Col < int(cells.size()) ? cells[size_t(Col)] : nullptr;
}

QString TCVWebTable::InnerHtml() const
{
    const TCVHtmlNode *table = m_table.Get();
    return table ? table->InnerHtml() : QString();
}

QString TCVWebTable::InnerText() const
{
    const TCVHtmlNode *table = m_table.Get();
    return table ? table->InnerText() : QString();
}
