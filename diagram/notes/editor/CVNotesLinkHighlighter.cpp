/*
 * Marks web addresses and text with the link attribute, on the highlighter's display layer only.
 * Find is static and is shared with the editor's click handling, which uses the same ranges to
 * find the link under the mouse.
 */
#include "CVNotesLinkHighlighter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>

QList<TCVNotesLinkHighlighter::TLink> TCVNotesLinkHighlighter::Find(const QString &text)
{
    // An address runs over printable ASCII other than quotes and angle
    // brackets; punctuation that ends a sentence is not part of it.
    static const QRegularExpression pattern(
        QStringLiteral("(?<![A-Za-z0-9])(?:(?:https?|ftp)://|mailto:|file:|www\\.)[!#-;=?-~]+"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TLink> links;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        int length = int(m.capturedLength());
        const QString found = m.captured();
        while (length > 0 && QStringLiteral(".,;:!?'\")]}").contains(found.at(length - 1)))
            --length;
        const int scheme = int(found.indexOf(QLatin1Char(':')));
        const bool www = found.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
        const int minimum = www ? 5 : (found.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
                                               || found.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                                           ? scheme + 2
                                           : scheme + 4);
        if (length >= minimum)
            links.append({int(m.capturedStart()), length});
    }
    return links;
}

void TCVNotesLinkHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat link;
    link.setFontUnderline(true);
    link.setForeground(QColor(0, 0, 0xFF));
    // The format is built anew for each paragraph: blue and underlined.
    for (const TLink &l : Find(text))
        setFormat(l.Start, l.Length, link);
    // Text given the link attribute looks the same.
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isAnchor())
            setFormat(fragment.position() - block.position(), fragment.length(), link);
    }
}
