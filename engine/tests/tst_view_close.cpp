// A handler that closes the sheet it was called from: the view and the sheet
// are freed inside the handler, and the pointer and key code of the view
// must not touch either afterwards (the test also runs against an engine
// built with AddressSanitizer, which ends the run at any late read).

#include "ViewFixture.h"

#include "ORBGraphicFrame.h"

#include <QKeyEvent>
#include <QPointer>

#include <functional>

namespace {

// A sheet whose double-click handling is the test's.
class DblClickFrame : public TORBGraphicFrame
{
public:
    std::function<void()> OnDblClick;
    void DoNodeDblClick(TORBGraphicNode *Sender) override
    {
        if (OnDblClick)
            OnDblClick();
        else
            TORBGraphicFrame::DoNodeDblClick(Sender);
    }
};

class ViewCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *sheet = new DblClickFrame;
        dblFrame = sheet;
        frame.reset(sheet);
        box = std::make_unique<TORBFrameBox>();
        box->resize(400, 300);
        box->SetFrame(frame.get());
        frame->SetHorzRange(3000);
        frame->SetVertRange(3000);
        topic = AddPointerRoot(*frame, "A", 100, 100);
        AddPointerKid(topic, "K", 300, 100);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        viewport = box->viewport();
    }

    // What closing a document window does to each sheet: the view first,
    // then the sheet.
    void CloseSheet()
    {
        box.reset();
        frame.reset();
        ++closed;
    }

    QPoint OnTopic() const { return QPoint(150, 120) - box->ScrollPosition(); }

    // Sends a mouse event to the viewport unless the view is gone already.
    void Mouse(QEvent::Type type, const QPoint &pos)
    {
        if (!viewport)
            return;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }

    void Key(int key, const QString &text)
    {
        if (!box)
            return;
        QPointer<TORBFrameBox> target(box.get());
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }

    std::unique_ptr<TORBGraphicFrame> frame;
    std::unique_ptr<TORBFrameBox> box;
    DblClickFrame *dblFrame = nullptr;
    PointerNode *topic = nullptr;
    QPointer<QWidget> viewport;
    int closed = 0;
};

} // namespace

TEST_F(ViewCloseTest, ClickOnATopicThatClosesTheSheet)
{
    frame->OnNodeClick = [this](TORBGraphicNode *) { CloseSheet(); };
    const QPoint p = OnTopic();
    Mouse(QEvent::MouseMove, p);
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(viewport.isNull());
}

TEST_F(ViewCloseTest, ClickOnTheBackgroundThatClosesTheSheet)
{
    frame->OnFrameClick = [this](TORBGraphicFrame *) { CloseSheet(); };
    const QPoint p(350, 250);
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
    EXPECT_EQ(closed, 1);
}

TEST_F(ViewCloseTest, DoubleClickThatClosesTheSheet)
{
    dblFrame->OnDblClick = [this] { CloseSheet(); };
    const QPoint p = OnTopic();
    Mouse(QEvent::MouseButtonPress, p);
    Mouse(QEvent::MouseButtonRelease, p);
    Mouse(QEvent::MouseButtonDblClick, p);
    Mouse(QEvent::MouseButtonRelease, p);
    EXPECT_EQ(closed, 1);
}

TEST_F(ViewCloseTest, KeyPressThatClosesTheSheet)
{
    box->OnKeyPress = [this](TORBFrameBox *, QChar &) { CloseSheet(); };
    Key(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(closed, 1);
}

TEST_F(ViewCloseTest, ArrowKeyWhoseNavigationClosesTheSheet)
{
    // The arrow moves the selection to the child; selecting it closes the sheet.
    frame->SetSelNode(topic);
    frame->OnNodeClick = [this](TORBGraphicNode *) { CloseSheet(); };
    Key(Qt::Key_Right, QString());
    EXPECT_EQ(closed, 1);
}
