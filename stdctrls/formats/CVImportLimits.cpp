/*
 * Holds the import limits: a topic counter that raises CVError once its count passes a bound, and
 * static checks of sheet count and branch depth. Every counter shares one topic bound, so
 * SetMaxTopics also affects counters that already exist.
 */
#include "CVImportLimits.h"

#include "CVError.h"
#include "CVXmlTree.h"

namespace {

int g_maxTopics = kCVImportMaxTopics;

} // namespace

int TCVImportCounter::MaxTopics()
{
    return g_maxTopics;
}

void TCVImportCounter::SetMaxTopics(int value)
{
    g_maxTopics = value;
}

void TCVImportCounter::Add()
{
    // With a bound of 3, the fourth Add raises.
    if (++m_count > g_maxTopics)
        throw CVError(QStringLiteral("要导入的主题太多（超过 %1 个），导入已停止。").arg(g_maxTopics));
}

void TCVImportCounter::CheckSheets(qint64 count)
{
    if (count > kCVImportMaxSheets)
        throw CVError(QStringLiteral("要导入的工作表太多（超过 %1 个），无法导入。").arg(kCVImportMaxSheets));
}

void TCVImportCounter::CheckSheets(const TCVXmlTree &Xml, qint32 Parent)
{
    qint64 count = 0;
    // Counting stops at one past the bound, which is already enough to be refused.
    for (TCVXmlTree::TElement e = Xml.FirstChild(Parent); e != TCVXmlTree::kNone && count <= kCVImportMaxSheets;
         e = Xml.NextSibling(e))
        ++count;
    CheckSheets(count);
}

void TCVImportCounter::CheckDepth(int depth)
{
    if (depth > kCVImportMaxDepth)
        throw CVError(QStringLiteral("导图的分支层次过深（超过 %1 层），无法读取。")
                              .arg(kCVImportMaxDepth));
}
