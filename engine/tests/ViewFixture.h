#pragma once
// A sheet shown in a frame box on an offscreen window, driven with QTest
// mouse and key events on the box's viewport.

#include "TestNode.h"

#include "ORBFrameBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A topic that also records the pointer calls the view makes on it.
class PointerNode : public TestNode
{
public:
    using TestNode::TestNode;

    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        Calls << QStringLiteral("down%1%2").arg(ButtonName(b), (s & ssDouble) ? "+double" : "");
        TestNode::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, int x, int y) override
    {
        ++Moves;
        TestNode::MouseMove(s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override
    {
        Calls << QStringLiteral("up%1").arg(ButtonName(b));
        TestNode::MouseUp(b, s, x, y);
    }
    void Click() override
    {
        Calls << QStringLiteral("click");
        TestNode::Click();
    }
    void DblClick() override
    {
        Calls << QStringLiteral("dblclick");
        TestNode::DblClick();
    }

    static QString ButtonName(TMouseButton b)
    {
        return b == mbLeft ? QStringLiteral("L") : b == mbRight ? QStringLiteral("R")
                                                                : QStringLiteral("M");
    }

    QStringList Calls;
    int Moves = 0;
};

inline PointerNode *AddPointerRoot(TORBGraphicFrame &frame, const QString &text, int left,
                                   int top, int width = 100, int height = 40)
{
    auto *n = new PointerNode(text, left, top, width, height);
    n->SetFrame(&frame);
    frame.AddNode(n);
    return n;
}

inline PointerNode *AddPointerKid(TORBGraphicNode *parent, const QString &text, int left,
                                  int top, int width = 100, int height = 30)
{
    auto *n = new PointerNode(text, left, top, width, height);
    parent->AddChild(n);
    return n;
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<TORBGraphicFrame>();
        box = std::make_unique<TORBFrameBox>();
        box->resize(400, 300);
        box->SetFrame(frame.get());
        frame->SetHorzRange(3000);
        frame->SetVertRange(3000);
        log = std::make_unique<EventLog>(*frame);
        frame->OnMouseEnterNode = [this](TORBGraphicNode *n) { log->Lines << "enter:" + n->Text(); };
        frame->OnMouseLeaveNode = [this](TORBGraphicNode *n) { log->Lines << "leave:" + n->Text(); };
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }

    void TearDown() override
    {
        // As the frame manager does: the view first, then the sheet.
        box.reset();
        log.reset();
        frame.reset();
    }

    QWidget *vp() const { return box->viewport(); }
    // Viewport point of a sheet point.
    QPoint At(int sheetX, int sheetY) const { return box->SheetToClient(QPoint(sheetX, sheetY)); }
    // Viewport point at (dx, dy) inside a topic.
    QPoint In(const TORBGraphicNode *n, int dx, int dy) const
    {
        return At(n->Left() + dx, n->Top() + dy);
    }

    // A pointer move with no button held, as the window system sends it.
    void Hover(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, pos, vp()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      mods);
        QApplication::sendEvent(vp(), &e);
    }
    void Press(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(vp(), button, mods, pos);
    }
    void Release(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(vp(), button, mods, pos);
    }
    void Click(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        Press(pos, mods, button);
        Release(pos, mods, button);
    }
    // A double click as Qt delivers it: the first click, then the
    // double-click event and the release.
    void DoubleClick(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Click(pos, mods);
        QTest::mouseDClick(vp(), Qt::LeftButton, mods, pos);
        Release(pos, mods);
    }
    // Drags with the left button from one viewport point to another in steps.
    void DragFromTo(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(from, mods);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(vp(), from + (to - from) * i / steps);
        Release(to, mods);
    }

    std::unique_ptr<TORBGraphicFrame> frame;
    std::unique_ptr<TORBFrameBox> box;
    std::unique_ptr<EventLog> log;
};
