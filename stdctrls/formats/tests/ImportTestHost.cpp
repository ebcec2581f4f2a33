/*
 * Implements the shared importer test host and its tree helpers. The constructor passes the
 * manager and the Requested list to CVHostPlainSheets, Central takes a sheet's first item as its
 * central topic, and the free functions walk a frame's trees with an explicit stack. main sets up
 * a QApplication, a modifier source that reports no keys held and a fixed text measure before the
 * tests run, so every size a test computes is the same on any machine.
 */
#include "ImportTestHost.h"

#include "CVKeyState.h"
#include "CVPlainSheetHost.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

ImportTestHost::ImportTestHost(TORBFrameManager *manager) : m_manager(manager)
{
    // From here m_manager owns the manager for the host's whole life.
    CVHostPlainSheets(m_manager.get(), &Requested);
}

TORBMainNode *ImportTestHost::Central(int sheet)
{
    // Null when the index gives no frame or the frame is empty; the dynamic_cast also gives null
    // when the first item is not a central topic.
    TORBGraphicFrame *frame = Sheet(sheet);
    return frame && frame->Count() > 0 ? dynamic_cast<TORBMainNode *>(frame->GetItem(0))
                                       : nullptr;
}

namespace {

template <typename F> void Walk(TORBGraphicFrame *frame, F visit)
{
    // Roots go in reversed and children last to first, so pops come in document order, depth
    // first: for roots A and B, where A has children a1 and a2, the order is A, a1, a2, B. No
    // recursion, so deep branches do not grow the call stack.
    std::vector<TORBGraphicNode *> stack;
    for (int i = frame->Count() - 1; i >= 0; --i)
        stack.push_back(frame->GetItem(i));
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        // A false return from visit ends the whole walk, not just the current branch.
        if (!visit(n))
            return;
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
}

} // namespace

TORBGraphicNode *FindTopic(TORBGraphicFrame *frame, const QString &text)
{
    TORBGraphicNode *found = nullptr;
    Walk(frame, [&](TORBGraphicNode *n) {
        if (n->Text() == text)
            found = n;
        // Stops at the first match, so when texts repeat the earliest topic in walk order is
        // found.
        return found == nullptr;
    });
    return found;
}

int CountTopics(TORBGraphicFrame *frame)
{
    int count = 0;
    // Hidden topics count too, since Walk ignores visibility.
    Walk(frame, [&](TORBGraphicNode *) {
        ++count;
        return true;
    });
    return count;
}

int Depth(const TORBGraphicNode *node)
{
    int depth = 0;
    // A central topic has no parent and so has depth 0; its children have depth 1.
    for (const TORBGraphicNode *p = node->ParentNode(); p; p = p->ParentNode())
        ++depth;
    return depth;
}

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // On failure ASSERT_TRUE returns from this void function, so nothing is written; Truncate
    // drops any longer earlier contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
    // Every text measures 10 pixels a character by 14, whatever the font: "abc" gives 30 x 14.
    TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
        return QSize(kCharWidth * int(text.size()), kTextHeight);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
