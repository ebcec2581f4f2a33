#include "MapGenerator.h"

#include "CVFontTable.h"
#include "CVImportTreeBuilder.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBNodeLinkLineList.h"

#include <QFontMetrics>
#include <QStringList>
#include <QThread>

#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxDepth = 8;

const char16_t *const kWords[] = {
    u"计划", u"设计评审", u"测试", u"Review", u"市场调研", u"Q3 目标", u"用户反馈",
    u"性能", u"发布", u"预算", u"招聘", u"文档", u"Bug 修复", u"路线图", u"风险",
    u"客户访谈", u"数据分析", u"培训", u"采购", u"会议纪要",
};

// The shape of one tree: children of each node, filled breadth first so
// the tree stays balanced, no deeper than kMaxDepth.
std::vector<std::vector<int>> TreeShape(int count, std::mt19937 &rng)
{
    std::vector<std::vector<int>> kids(1);
    std::vector<int> depth{0};
    size_t next = 0;
    while (int(kids.size()) < count) {
        if (next >= kids.size())
            next = 0; // every level is full: widen the tree
        if (depth[next] < kMaxDepth) {
            const int k = 2 + int(rng() % 7);
            for (int i = 0; i < k && int(kids.size()) < count; ++i) {
                kids[next].push_back(int(kids.size()));
                kids.emplace_back();
                depth.push_back(depth[next] + 1);
            }
        }
        ++next;
    }
    return kids;
}

// One topic to be made: its place in the tree's shape and what it holds.
struct TPlanned
{
    int Shape = 0;
    int Parent = 0;
    int Serial = 0;
    QString Text;
    bool IsLeft = false;
    bool Folded = false;
    bool Link = false;
    int Icon = -1;
    QSize Extent; // measured ahead
};

// Shapes the texts of the topics after the first in worker threads, in the
// font the first was given: a topic in that font then takes the extent
// instead of shaping its text while the map is built (most of the building).
void MeasureAhead(std::vector<TPlanned> &planned, const TCVFont &font)
{
    constexpr size_t kWorthThreads = 2000;
    const int workers = qBound(1, QThread::idealThreadCount() - 1, 4);
    if (planned.size() < kWorthThreads || workers < 2)
        return;
    auto measure = [&](int worker) {
        // Fonts of this thread's own: Qt keeps font engines per thread.
        const QFontMetrics metrics(font.ToQFont());
        const TCVLineBox box = CV_LineBox(font.ToQFont());
        for (size_t i = 1 + size_t(worker); i < planned.size(); i += size_t(workers))
            planned[i].Extent = CV_TitleExtent(metrics, box, planned[i].Text);
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(measure, w);
    measure(0);
    for (std::thread &t : threads)
        t.join();
}

} // namespace

TMapGenerator::TMapGenerator(const TMapGeneratorOptions &options)
    : m_options(options)
{
}

void TMapGenerator::Fill(const std::function<TORBGraphicFrame *(const QString &)> &newSheet)
{
    std::mt19937 rng(m_options.Seed);
    const int sheets = qMax(1, m_options.Sheets);
    int serial = 0;
    std::vector<std::vector<TORBGraphicNode *>> made;
    made.resize(size_t(sheets));
    TCVImportRules rules;

    for (int s = 0; s < sheets; ++s) {
        TORBGraphicFrame *frame = newSheet(QStringLiteral("画布%1").arg(s + 1));
        int budget = m_options.Topics / sheets + (s < m_options.Topics % sheets ? 1 : 0);
        const int centrals = qMin(budget, 2 + int(rng() % 3));
        for (int c = 0; c < centrals; ++c) {
            const int share = budget / (centrals - c);
            budget -= share;
            if (share <= 0)
                continue;
            TORBMainNode *main = TCVImportBuilder::NewMainNode(
                    frame, QStringLiteral("中心主题 %1-%2").arg(s + 1).arg(c + 1));
            main->SetShape(TORBMainNodeShape(rng() % 3));
            // Central topics stand far apart, each tree in its own band.
            const int band = 40 * share;
            main->SetBounds(main->Left() + 1200 * (c % 2), main->Top() + band * c / 2 + 2000 * c,
                            main->Width(), main->Height());
            made[size_t(s)].push_back(main);

            const std::vector<std::vector<int>> kids = TreeShape(share, rng);
            std::vector<int> depth(kids.size(), 0);
            std::vector<bool> left(kids.size(), false);
            // The topics first, depth first (each subtree complete before
            // its next sibling is placed).
            std::vector<TPlanned> planned;
            planned.reserve(kids.size());
            std::vector<std::pair<int, size_t>> stack{{0, 0}};
            while (!stack.empty()) {
                auto &[index, at] = stack.back();
                if (at >= kids[size_t(index)].size()) {
                    stack.pop_back();
                    continue;
                }
                const int child = kids[size_t(index)][at];
                const bool isLeft = index == 0 ? (at % 2 == 1) : left[size_t(index)];
                ++at;
                depth[size_t(child)] = depth[size_t(index)] + 1;
                left[size_t(child)] = isLeft;
                TPlanned t;
                t.Shape = child;
                t.Parent = index;
                t.Serial = ++serial;
                t.Text = QString::fromUtf16(kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))])
                       + QStringLiteral(" %1").arg(serial);
                t.IsLeft = isLeft;
                t.Folded = !kids[size_t(child)].empty() && depth[size_t(child)] >= 2 && rng() % 20 == 0;
                if (rng() % 7 == 0)
                    t.Icon = int(rng() % 30);
                t.Link = rng() % 50 == 0;
                planned.push_back(std::move(t));
                stack.push_back({child, 0});
            }
            // Folded topics shift their sibling subtrees; the builder applies
            // those shifts once at the end, so building stays linear.
            TCVImportTreeBuilder builder(frame, main, rules);
            // The builder's record of each shape node (the central topic is record 0).
            std::vector<int> records(kids.size(), 0);
            TCVFont measuredIn;
            for (size_t i = 0; i < planned.size(); ++i) {
                TPlanned &p = planned[i];
                TCVImportTopic t;
                t.Text = std::move(p.Text);
                t.IsLeft = p.IsLeft;
                if (p.Folded)
                    t.Expand = QStringLiteral("false");
                if (p.Serial % 10 == 0)
                    t.Description = QStringLiteral("第 %1 条备注\r\n说明：%2").arg(p.Serial).arg(t.Text);
                if (p.Icon >= 0)
                    t.Icons = {p.Icon};
                if (p.Link) {
                    t.Link = QStringLiteral("https://example.org/item/%1").arg(p.Serial);
                    t.LinkType = nlURL;
                }
                if (p.Extent.isValid()) {
                    t.Extent = p.Extent;
                    t.ExtentFont = measuredIn;
                }
                records[size_t(p.Shape)] = builder.Add(records[size_t(p.Parent)], t);
                made[size_t(s)].push_back(builder.Topic(records[size_t(p.Shape)]));
                if (i == 0) {
                    measuredIn = builder.Topic(records[size_t(p.Shape)])->Font();
                    MeasureAhead(planned, measuredIn);
                }
            }
            builder.Finish();
        }
    }

    // Link lines join topics near each other in the map (as people draw
    // them); topic links go anywhere, other sheets included. One topic in a
    // hundred has each.
    std::vector<TORBGraphicNode *> all;
    for (const auto &sheet : made)
        all.insert(all.end(), sheet.begin(), sheet.end());
    for (const auto &sheet : made) {
        if (sheet.size() < 2)
            continue;
        for (size_t i = 0; i < sheet.size(); i += 100) {
            const size_t from = (i + rng() % 100) % sheet.size();
            const size_t to = (from + 1 + rng() % 60) % sheet.size();
            if (sheet[from]->NodeLinkLine())
                sheet[from]->NodeLinkLine()->Add(sheet[to]);
        }
    }
    for (size_t i = 0; i + 1 < all.size(); i += 100) {
        TORBGraphicNode *from = all[i + 1 + rng() % 50 % (all.size() - i - 1)];
        TORBGraphicNode *to = all[rng() % all.size()];
        if (from == to || !from->Link().isEmpty())
            continue;
        from->SetLinkType(nlNode);
        from->SetLink(to->Identifier());
    }
}
