// The translucent dock preview: one shared click-through window, shown on
// draw and hidden on erase, and its use for a main window's dock widgets and
// for document windows dragged back to their dock site.
#include "CVOwnership.h"
#include "ORBDock.h"
#include "ORBDocumentDock.h"
#include "ORBSDIForm.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMainWindow>
#include <QRubberBand>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(DockPreview, DragsShareOneClickThroughWindow)
{
    // Only an owner widget for the drag objects; it is never shown.
    QWidget below;

    TORBDockTransparentForm *preview = nullptr;
    {
        TORBTransparentDragDockObject first(&below);
        // Once a drag object exists, PreviewForm returns the shared window.
        preview = TORBTransparentDragDockObject::PreviewForm();
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isVisible()); // hidden until drawn
        EXPECT_FALSE(first.GetEraseWhenMoving());
        first.SetDockRect(QRect(120, 130, 200, 100));
        first.DrawDragDockImage();
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->geometry(), QRect(120, 130, 200, 100));
        first.SetDockRect(QRect(150, 140, 180, 90)); // a move draws again
        first.DrawDragDockImage();
        EXPECT_EQ(preview->geometry(), QRect(150, 140, 180, 90));

        // Erasing only hides the window; the same window is used again below.
        first.EraseDragDockImage();
        EXPECT_FALSE(preview->isVisible());
    }
    // Created after the first object has been destroyed. The window outlived it, and the second
    // object gets the same pointer.
    TORBTransparentDragDockObject second(&below);
    EXPECT_EQ(TORBTransparentDragDockObject::PreviewForm(), preview);
    second.SetDockRect(QRect(0, 0, 50, 60));
    second.DrawDragDockImage();
    EXPECT_TRUE(preview->isVisible());
    second.EraseDragDockImage();

    const Qt::WindowFlags flags = preview->windowFlags();
    // The window ignores input, so clicks reach what lies beneath it. It also stays on top and has
    // no frame.
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // An opacity of 100 out of 255, about 39 percent.
    EXPECT_NEAR(preview->windowOpacity(), 100 / 255.0, 0.01);
    // Tinted with the application's highlight color.
    EXPECT_EQ(preview->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
    EXPECT_TRUE(CVOwnership::Items().contains(preview)); // goes with the application object
}

TEST(DockPreview, FollowsMainWindowDockMarker)
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(50, 60, 800, 600);
    auto *panel = new QDockWidget(QStringLiteral("属性"), &mainWindow);
    mainWindow.addDockWidget(Qt::LeftDockWidgetArea, panel);
    // Install returns the same tracker when called twice for one window, as checked next.
    TORBDockDragPreview *tracker = TORBDockDragPreview::Install(&mainWindow);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(TORBDockDragPreview::Install(&mainWindow), tracker);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    // What QMainWindow does while a dock widget hovers over a dock area.
    auto *marker = new QRubberBand(QRubberBand::Rectangle, &mainWindow);
    // Named like Qt's own marker, so the tracker reacts to it as it would during a real drag.
    marker->setObjectName(QStringLiteral("qt_rubberband"));
    // Two rounds check that a new drag starts cleanly after a finished one.
    for (int drag = 0; drag < 2; ++drag) {
        marker->setGeometry(0, 20, 150, 400);
        // Showing the marker starts a drag: a drag object appears and the preview is shown.
        marker->show();
        TORBDockTransparentForm *preview = TORBTransparentDragDockObject::PreviewForm();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(tracker->DragObject(), nullptr);
        EXPECT_TRUE(preview->isVisible());
        // The marker's rectangle is in main-window coordinates, and the preview takes the same
        // rectangle in global coordinates.
        EXPECT_EQ(preview->geometry(), QRect(mainWindow.mapToGlobal(QPoint(0, 20)), QSize(150, 400)));
        // Moving the marker moves the preview with it.
        marker->setGeometry(650, 20, 150, 400);
        EXPECT_EQ(preview->geometry().topLeft(), mainWindow.mapToGlobal(QPoint(650, 20)));
        EXPECT_NE(marker->graphicsEffect(), nullptr); // Qt's own marker paints nothing
        // Hiding the marker ends the drag: the preview hides and the tracker forgets its drag
        // object.
        marker->hide();
        EXPECT_FALSE(preview->isVisible());
        EXPECT_EQ(tracker->DragObject(), nullptr);
    }
}

namespace {
// A dock site over a fixed screen rectangle that records what docks.
class RecordingSite : public TORBDocumentDockSite
{
public:
    // Registering makes this site the one Current returns, as the first document-dock test checks.
    RecordingSite() { RegisterSite(); }
    // Only a pointer inside zone, a strip 30 pixels high, is offered the landing rectangle below
    // it. Anywhere else the empty rectangle means there is nothing to dock to.
    QRect DockRectAt(const TORBSDIForm *, const QPoint &globalPos) const override
    {
        return zone.contains(globalPos) ? landing : QRect();
    }
    // Records every request, including ones it then refuses, so a refusal still counts as asked.
    bool DockDocument(TORBSDIForm *form, const QPoint &globalPos) override
    {
        docked.append({form, globalPos});
        if (refuse)
            return false;
        // Reparents the form into host. The tests then expect IsFloating to be false.
        form->setParent(&host);
        return true;
    }
    QRect zone{100, 100, 400, 30};
    QRect landing{100, 130, 400, 300};
    bool refuse = false;
    QWidget host;
    QList<QPair<TORBSDIForm *, QPoint>> docked;
};

class PreviewedForm : public TORBSDIForm
{
public:
    // Gives the form a drag object that uses the shared preview, so the document drag can show
    // where it lands.
    std::unique_ptr<TORBTransparentDragDockObject> FormStartDock() override
    {
        return std::make_unique<TORBTransparentDragDockObject>(this);
    }
    // Counts the calls, so the test can see that floating and docking each report one change.
    void DockStateChanged() override { ++changes; }
    int changes = 0;
};

// False both when no preview window exists yet and when it is hidden.
bool PreviewShown()
{
    return TORBTransparentDragDockObject::PreviewForm() && TORBTransparentDragDockObject::PreviewForm()->isVisible();
}
} // namespace

TEST(DocumentDock, ADraggedWindowFollowsThePointerShowsWhereItLandsAndDocksOnRelease)
{
    RecordingSite site;
    ASSERT_EQ(TORBDocumentDockSite::Current(), &site);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    PreviewedForm form;
    form.resize(200, 150);
    // The form is floated 50 pixels from the bottom right corner of the available area, where a
    // 200 by 150 window would stick out. The checks below expect it moved back inside, with its
    // frame ending at the area's corner.
    form.Float(area.bottomRight() - QPoint(50, 50));
    EXPECT_TRUE(form.IsFloating());
    // Floating reports one state change.
    EXPECT_EQ(form.changes, 1);
    EXPECT_TRUE(area.contains(form.frameGeometry())) << "floated all on the screen";
    EXPECT_EQ(form.frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(form.size(), QSize(200, 150));

    // Where the window's frame lies after a move.
    enum Place { FollowsThePointer, InTheBottomRightCorner, InTheTopLeftCorner };
    const struct
    {
        const char *step;
        QPoint pointer;
        bool preview;
        Place place;
    } moves[] = {
        {"off the site", {500, 300}, false, FollowsThePointer},
        {"over the site", {300, 110}, true, FollowsThePointer},
        {"off again", {300, 400}, false, FollowsThePointer},
        {"near the screen's bottom right", area.bottomRight() - QPoint(10, 10), false, InTheBottomRightCorner},
        {"past the screen's top left", area.topLeft() - QPoint(50, 40), false, InTheTopLeftCorner},
        {"back over the site", {150, 120}, true, FollowsThePointer},
    };
    // (20, 10) is the point where the pointer holds the window, so a window that follows lies at
    // the pointer minus (20, 10).
    TORBDocumentDockDrag *drag = TORBDocumentDockDrag::Start(&form, QPoint(20, 10));
    ASSERT_TRUE(drag);
    EXPECT_EQ(TORBDocumentDockDrag::Active(), drag);
    for (const auto &move : moves) {
        SCOPED_TRACE(move.step);
        // The pointer's moves reach the drag wherever they are delivered.
        QMouseEvent event(QEvent::MouseMove, QPointF(form.mapFromGlobal(move.pointer)), QPointF(move.pointer),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // Sent straight to the form with the left button held. The checks run right after, with no
        // event loop in between.
        QApplication::sendEvent(&form, &event);
        switch (move.place) {
        case FollowsThePointer:
            EXPECT_EQ(form.pos(), move.pointer - QPoint(20, 10));
            break;
        case InTheBottomRightCorner:
            EXPECT_EQ(form.frameGeometry().bottomRight(), area.bottomRight());
            break;
        case InTheTopLeftCorner:
            EXPECT_EQ(form.frameGeometry().topLeft(), area.topLeft());
            break;
        }
        // The size never changes while dragging, even when the window is held at a screen corner.
        EXPECT_EQ(form.size(), QSize(200, 150));
        EXPECT_EQ(PreviewShown(), move.preview);
        if (move.preview) {
            // Over the site the preview takes the site's landing rectangle, not the window's own
            // geometry.
            EXPECT_EQ(TORBTransparentDragDockObject::PreviewForm()->geometry(), site.landing);
        }
    }
    // The button is released inside zone, at (150, 120).
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(form.mapFromGlobal(QPoint(150, 120))),
                        QPointF(150, 120), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &release);
    EXPECT_EQ(TORBDocumentDockDrag::Active(), nullptr);
    EXPECT_FALSE(PreviewShown());
    ASSERT_EQ(site.docked.size(), 1);
    // The site receives the release point, not the window's position.
    EXPECT_EQ(site.docked.first().second, QPoint(150, 120));
    EXPECT_FALSE(form.IsFloating());
    // Docking adds the second state change.
    EXPECT_EQ(form.changes, 2);
    form.setParent(nullptr);
}

TEST(DocumentDock, AFloatingWindowIsKeptInsideTheScreenAndShrunkWhenTooBig)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect belowPanel(0, 30, 1600, 970);
    const struct
    {
        const char *what;
        QRect frame;
        QRect area;
        QRect fitted;
    } cases[] = {
        {"inside stays", {100, 100, 868, 682}, screen, {100, 100, 868, 682}},
        {"past the bottom moves up", {300, 440, 868, 682}, screen, {300, 318, 868, 682}},
        {"past the right and the top", {1000, -20, 868, 682}, screen, {732, 0, 868, 682}},
        {"above an area below a panel", {10, 5, 400, 300}, belowPanel, {10, 30, 400, 300}},
        {"too tall shrinks to the area's height", {50, 200, 868, 1200}, belowPanel, {50, 30, 868, 970}},
        {"too big shrinks to the area", {-100, -100, 2000, 1500}, screen, screen},
    };
    // FitInto moves a frame back into the area and shrinks it to the area in any dimension that is
    // too big. For example, y 440 with height 682 ends at 1122, so the frame moves up to 1000 -
    // 682 = 318. Likewise x 1000 with width 868 moves left to 1600 - 868 = 732.
    for (const auto &c : cases)
        EXPECT_EQ(TORBSDIForm::FitInto(c.frame, c.area), c.fitted) << c.what;

    // A window floated by a page bigger than the screen: three quarters of
    // it, all on the screen.
    RecordingSite site;
    TORBSDIForm form;
    form.resize(2000, 1500);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    form.Float(area.bottomRight() - QPoint(100, 100));
    // Three quarters of the available area in each dimension, after integer division.
    EXPECT_EQ(form.size(), area.size() * 3 / 4);
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    EXPECT_EQ(form.frameGeometry().bottomRight(), area.bottomRight());
}

TEST(DocumentDock, DropsOffTheSiteEscapeAndARefusingSiteLeaveTheWindowFloating)
{
    RecordingSite site;
    PreviewedForm form;
    form.Float(QPoint(600, 600));
    const struct
    {
        const char *how;
        std::function<void(TORBDocumentDockDrag *)> end;
        bool refuse;
        // How many times DockDocument is expected to be called.
        int asked;
    } endings[] = {
        {"dropped off the site", [](TORBDocumentDockDrag *d) { d->Drop(QPoint(700, 700)); }, false, 0},
        {"escape over the site",
         [&form](TORBDocumentDockDrag *d) {
             d->MoveTo(QPoint(150, 120));
             QTest::keyClick(&form, Qt::Key_Escape);
         },
         false, 0},
        {"a site that refuses", [](TORBDocumentDockDrag *d) { d->Drop(QPoint(150, 120)); }, true, 1},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.how);
        site.docked.clear();
        site.refuse = ending.refuse;
        // Each ending starts a new drag on the same floating form.
        TORBDocumentDockDrag *drag = TORBDocumentDockDrag::Start(&form, QPoint(5, 5));
        ASSERT_TRUE(drag);
        ending.end(drag);
        EXPECT_EQ(TORBDocumentDockDrag::Active(), nullptr);
        EXPECT_FALSE(PreviewShown());
        EXPECT_EQ(site.docked.size(), ending.asked);
        EXPECT_TRUE(form.IsFloating());
        // Runs pending deferred deletions, so whatever the ended drag left to deleteLater is gone
        // before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
