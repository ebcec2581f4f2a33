/*
 * Writes each sheet's caption and then each of its top-level topic trees, one topic a line built
 * by Line, which appends link, icon, collapse and note markers to the text. The walk uses an
 * explicit stack instead of recursion. Top-level topics start at depth 1, so they are already
 * indented by two blanks.
 */
#include "SheetDump.h"

#include "ORBBaseFrameManager.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace {

// A title with line breaks stays on its line.
QString OneLine(QString text)
{
    // Windows breaks are replaced first, so a "\r\n" becomes one "\n" marker and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

QString LinkText(const TORBGraphicNode *node)
{
    // The switch has no default; any other link type gives empty text, which leaves only a
    // trailing space after the title.
    switch (node->LinkType()) {
    case nlURL:
        return QStringLiteral("[url: %1]").arg(node->Link());
    case nlFile:
        return QStringLiteral("[file: %1]").arg(node->Link());
    case nlNode:
        // Identifiers differ from run to run; the target's text does not.
        if (const TORBGraphicNode *target = TORBGraphicNode::FindByIdentifier(node->Link()))
            return QStringLiteral("[topic: %1]").arg(OneLine(target->Text()));
        // A target that cannot be found prints its raw identifier instead.
        return QStringLiteral("[topic: %1]").arg(node->Link());
    }
    return QString();
}

QString Line(const TORBGraphicNode *node, int depth)
{
    QString line = QString(2 * depth, QLatin1Char(' ')) + OneLine(node->Text());
    if (!node->Link().isEmpty())
        line += QLatin1Char(' ') + LinkText(node);
    // Only TORBChildNode carries an icon list; other node types never get the braces.
    if (const auto *topic = dynamic_cast<const TORBChildNode *>(node); topic && !topic->Images().isEmpty()) {
        QStringList icons;
        for (int icon : topic->Images())
            icons << QString::number(icon);
        line += QStringLiteral(" {%1}").arg(icons.join(QLatin1Char(',')));
    }
    // A node with no children is never marked collapsed, whatever its expanded flag says.
    if (!node->Expanded() && node->ChildCount() > 0)
        line += QStringLiteral(" (collapsed)");
    if (!node->Description().isEmpty()) {
        QString first = node->Description();
        // Keeps the notes only up to the first CR or LF; "a\r\nb" gives " | a".
        const qsizetype end = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (end >= 0)
            first.truncate(end);
        line += QStringLiteral(" | ") + first;
    }
    return line;
}

} // namespace

void DumpDocument(const TORBBaseFrameManager &manager, QTextStream &out)
{
    for (int s = 0; s < manager.Count(); ++s) {
        out << manager.GetItemText(s) << '\n';
        const TORBGraphicFrame *frame = manager.GetItem(s);
        for (int i = 0; i < frame->Count(); ++i) {
            std::vector<std::pair<const TORBGraphicNode *, int>> stack{{frame->GetItem(i), 1}};
            while (!stack.empty()) {
                const auto [node, depth] = stack.back();
                stack.pop_back();
                out << Line(node, depth) << '\n';
                // Children are pushed from last to first, so the first child is popped first and
                // the output follows document order.
                for (const TORBGraphicNode *c = node->LastChild(); c; c = c->PreviousSibling())
                    stack.push_back({c, depth + 1});
            }
        }
    }
}
