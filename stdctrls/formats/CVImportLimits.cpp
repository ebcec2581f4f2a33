#include "CVImportLimits.h"

#include "CVError.h"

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
    if (++m_count > g_maxTopics)
        throw CVError(QStringLiteral("要导入的主题太多（超过 %1 个），导入已停止。").arg(g_maxTopics));
}

void TCVImportCounter::CheckDepth(int depth)
{
    if (depth > kCVImportMaxDepth)
        throw CVError(QStringLiteral("导图的分支层次过深（超过 %1 层），无法读取。")
                              .arg(kCVImportMaxDepth));
}
