#pragma once
// What every importer test asks of a sheet it made: no two shown topics lie
// on each other. Checked pair by pair over the topics' boxes, independently
// of how the import placed them; a failure names the first pairs found.

#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"

#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

inline std::vector<TORBGraphicNode *> ShownTopics(TORBGraphicFrame *sheet)
{
    std::vector<TORBGraphicNode *> shown, stack;
    for (int i = sheet->Count() - 1; i >= 0; --i)
        stack.push_back(sheet->GetItem(i));
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        if (!n->Visible())
            continue;
        shown.push_back(n);
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return shown;
}

// Boxes that share at least one pixel (touching edges do not count).
inline bool TopicsOverlap(const TORBGraphicNode *a, const TORBGraphicNode *b)
{
    return a->BoundsRect().intersects(b->BoundsRect());
}

inline ::testing::AssertionResult NoShownTopicsOverlap(TORBGraphicFrame *sheet)
{
    if (!sheet)
        return ::testing::AssertionFailure() << "no sheet";
    std::vector<TORBGraphicNode *> topics = ShownTopics(sheet);
    std::sort(topics.begin(), topics.end(),
              [](const TORBGraphicNode *a, const TORBGraphicNode *b) { return a->Top() < b->Top(); });
    int found = 0;
    QString pairs;
    for (size_t i = 0; i < topics.size(); ++i) {
        const int bottom = topics[i]->Top() + topics[i]->Height();
        for (size_t j = i + 1; j < topics.size() && topics[j]->Top() < bottom; ++j) {
            if (!TopicsOverlap(topics[i], topics[j]))
                continue;
            if (++found <= 5) {
                const QRect a = topics[i]->BoundsRect(), b = topics[j]->BoundsRect();
                pairs += QStringLiteral("\n  \"%1\" (%2,%3 %4x%5) and \"%6\" (%7,%8 %9x%10)")
                                 .arg(topics[i]->Text().left(30)).arg(a.x()).arg(a.y())
                                 .arg(a.width()).arg(a.height()).arg(topics[j]->Text().left(30))
                                 .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
            }
        }
    }
    if (found == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found << " pairs of shown topics overlap, among them:"
                                         << pairs.toStdString();
}
