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
    // The number of cells in row Row, 0 when the row does not exist.
    int GetRowColCount(int Row) const;
    // The cell's text with the surrounding blanks removed, empty when it does
    // not exist. The column comes first.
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
