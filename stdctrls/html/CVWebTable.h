#pragma once
// A wrapper over one table element: its rows, cells and their text.

#include "CVHtmlNodeRef.h"

#include <QString>

#include <vector>

class TCVHtmlNode;

class TCVWebTable
{
public:
    explicit TCVWebTable(TCVHtmlNode *aTable = nullptr);

    // The table; nullptr when none, or when its document has been given new HTML since.
    TCVHtmlNode *TableInterface() const { return m_table.Get(); }
    void SetTableInterface(TCVHtmlNode *aTable);

    // 0 without a table.
    int RowCount() const;
    // 0 for a row that does not exist.
    int GetRowColCount(int Row) const;
    // Trimmed cell text, empty for a missing cell. Note the column comes
    // first.
    QString GetCell(int Col, int Row) const;
    TCVHtmlNode *GetCellElement(int Col, int Row) const;
    // The whole table's HTML and text, empty without a table.
    QString InnerHtml() const;
    QString InnerText() const;

private:
    const std::vector<TCVHtmlNode *> &Rows() const;

    TCVHtmlNodeRef m_table;
    // The rows, read again when the document changes.
    mutable std::vector<TCVHtmlNode *> m_rows;
    mutable quint64 m_rowsGeneration = 0;
    mutable bool m_rowsValid = false;
};
