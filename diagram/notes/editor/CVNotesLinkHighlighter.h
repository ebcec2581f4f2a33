#pragma once
// Underlines the web addresses in the notes editor, and text given the link
// attribute (display only: the document's formats stay as they are).

#include <QList>
#include <QSyntaxHighlighter>

class TCVNotesLinkHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    struct TLink
    {
        int Start;
        int Length;
    };
    // The addresses in one paragraph's text: http, https and ftp addresses,
    // mailto: and file: addresses and those starting with "www.".
    static QList<TLink> Find(const QString &text);

protected:
    void highlightBlock(const QString &text) override;
};
