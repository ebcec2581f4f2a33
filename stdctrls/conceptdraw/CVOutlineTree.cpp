#include "CVOutlineTree.h"

#include <algorithm>

QString TCVOutlineTree::OutlineOf(const QString &OutlineNumber)
{
    return QStringLiteral("0.") + OutlineNumber;
}

QString TCVOutlineTree::ParentOutline(const QString &Outline)
{
    const qsizetype dot = Outline.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : Outline.left(dot);
}

void TCVOutlineTree::AddTask(const QString &OutlineNumber)
{
    m_keys.push_back(OutlineOf(OutlineNumber));
}

void TCVOutlineTree::AddBrokenTask()
{
    if (m_firstBroken < 0)
        m_firstBroken = int(m_keys.size());
    m_keys.push_back(QString());
}

void TCVOutlineTree::Build()
{
    m_groups.clear();
    for (int i = 0; i < int(m_keys.size()); ++i) {
        const QString &key = m_keys[size_t(i)];
        if (!key.isNull())
            m_groups[ParentOutline(key)].push_back(i); // ascending by construction
    }
}

TCVOutlineTree::TSpan TCVOutlineTree::Group(const QString &parentOutline, int after) const
{
    const auto it = m_groups.constFind(parentOutline);
    if (it == m_groups.constEnd())
        return TSpan();
    const std::vector<int> &tasks = it.value();
    const int *begin = tasks.data();
    const int *end = begin + tasks.size();
    return TSpan{std::upper_bound(begin, end, after), end};
}

TCVOutlineTree::TSpan TCVOutlineTree::RootChildren() const
{
    return Group(QStringLiteral("0"), -1);
}

TCVOutlineTree::TSpan TCVOutlineTree::ChildrenOf(int task) const
{
    if (task < 0 || task >= int(m_keys.size()) || m_keys[size_t(task)].isNull())
        return TSpan();
    return Group(m_keys[size_t(task)], task);
}
