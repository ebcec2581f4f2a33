// What the editor's windows look like, checked on their pixels: the sheet
// tabs' picture and colours, the dock bars' close cross against any bar
// colour, the toolbar's gradient and buttons, a picture of its own for every
// command; and the heap trim after every show of a map window.
#include "DiagramTestSupport.h"

#include "CVColor.h"
#include "CVWorkingSet.h"
#include "DiagramIcons.h"
#include "FDiagram.h"
#include "FDiagramSheetTabs.h"
#include "ORBDiagramClasses.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Checks the editor's look by sampling grabbed pixels against expected colours and contrast
// ratios, and counts heap trims around map-window shows. SetUp keeps the application alive when
// its last window closes and creates the main window, so every test starts with one map. Luminance
// and Contrast give the contrast ratio of two colours, Grab gives an ARGB32 image for pixel reads,
// and Near compares colours channel by channel.
class LookTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QApplication::setQuitOnLastWindowClosed(false);
        CreateMain();
    }
};

double Luminance(const QColor &c)
{
    // Each channel is linearised, with a straight segment below 0.03928 and a 2.4 power above,
    // then weighted heavily toward green.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Ratio of the lighter to the darker luminance, each offset by 0.05: white on black gives 1.05
    // / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Grab(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool Near(const QColor &a, const QColor &b, int tolerance = 6)
{
    // Alpha is ignored; each of red, green and blue may differ by up to the tolerance, 6 by
    // default.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(LookTest, SheetTabsShowImageZeroOnTheSkinsColourAndTheSelectedTabWhite)
{
    TfrmDiagram *map = Windows().first();
    auto *tabs = qobject_cast<TDiagramSheetTabs *>(map->tsDoc);
    ASSERT_TRUE(tabs);
    map->btnNewDocClick(); // a tab added later gets its picture too
    const QColor skin = TColorToQColor(main->SkinService()->GetGlobalColor());
    EXPECT_NE(skin, QColor(Qt::white));
    const QImage zero = DiagramIcons::Command(0).pixmap(16, 16).toImage();
    ASSERT_FALSE(zero.isNull());
    // Every tab, including the one just added, reports image index 0 and shows command image 0 at
    // 16 pixels.
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(map->tsDocGetImageIndex(i), 0);
        EXPECT_EQ(tabs->tabIcon(i).pixmap(16, 16).toImage(), zero) << i;
    }
    tabs->setCurrentIndex(1);
    // Resized and spun so the tab bar is laid out and painted before the grab, with empty space
    // left right of the tabs.
    map->resize(800, 500);
    Spin();
    const QImage shot = Grab(tabs);
    auto inside = [&](int i) {
        const QRect r = tabs->tabRect(i);
        return shot.pixelColor(r.right() - 4, r.center().y());
    };
    EXPECT_TRUE(Near(inside(1), Qt::white)) << inside(1).name().toStdString();
    EXPECT_TRUE(Near(inside(0), skin)) << inside(0).name().toStdString();
    EXPECT_TRUE(Near(inside(2), skin)) << inside(2).name().toStdString();
    // The background beside the tabs.
    EXPECT_TRUE(Near(shot.pixelColor(tabs->width() - 3, tabs->height() / 2), skin));
}

TEST_F(LookTest, DockBarCloseCrossStandsOutOnAnyBarColour)
{
    auto *dock = new QDockWidget(QStringLiteral("图标"), main);
    dock->setWidget(new QWidget);
    DMUI->UIRes()->DockPanel(dock, TfrmUIRes::pnlRight);
    dock->show();
    auto *bar = qobject_cast<TORBDockTitleBar *>(dock->titleBarWidget());
    ASSERT_TRUE(bar);
    // BackColor is static and shared by every title bar, so it is saved here and restored after
    // the loop.
    const TColor kept = TORBDockTitleBar::BackColor;
    const QColor bars[] = {TColorToQColor(kept), Qt::black, Qt::white, QColor(0xEE, 0xF1, 0xF5),
                           QColor(128, 128, 128), QColor(0x2F, 0x6F, 0xB7), QColor(240, 200, 60)};
    for (const QColor &back : bars) {
        SCOPED_TRACE(back.name().toStdString());
        TORBDockTitleBar::BackColor = QColorToTColor(back);
        bar->resize(200, TORBDockTitleBar::BarHeight);
        const QImage shot = Grab(bar);
        // The cross's centre and the bar beside it.
        const QPoint centre = bar->CloseRect().center();
        const QColor cross = shot.pixelColor(centre);
        // A point 4 pixels left of the cross must show the bar colour, proving the colour change
        // took effect before the cross is judged at 4.5:1.
        EXPECT_TRUE(Near(shot.pixelColor(bar->CloseRect().left() - 4, centre.y()), back));
        EXPECT_GE(Contrast(cross, back), 4.5) << cross.name().toStdString();
    }
    TORBDockTitleBar::BackColor = kept;
}

TEST_F(LookTest, ToolbarHasTheGradientFromTheHighlightAndFullSizeButtons)
{
    QToolBar *toolbar = DMUI->UIRes()->tbDiagram;
    Spin();
    EXPECT_EQ(toolbar->iconSize(), QSize(32, 32));
    int buttons = 0;
    for (QAction *a : toolbar->actions()) {
        if (a->isSeparator())
            continue;
        ++buttons;
        QWidget *button = toolbar->widgetForAction(a);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->size(), QSize(39, 38)) << a->objectName().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    // Seven non-separator actions, each 39 by 38 with a 32-pixel icon.
    EXPECT_EQ(buttons, 7);
    const QImage shot = Grab(toolbar);
    // Sampled 4 pixels from the right, away from the buttons; the top row must match the palette
    // highlight within 1.3:1 and differ from the bottom by more than 2:1.
    const QColor top = shot.pixelColor(toolbar->width() - 4, 1);
    const QColor bottom = shot.pixelColor(toolbar->width() - 4, toolbar->height() - 2);
    const QColor highlight = main->palette().color(QPalette::Highlight);
    EXPECT_LT(Contrast(top, highlight), 1.3) << top.name().toStdString();
    EXPECT_GT(Contrast(top, bottom), 2.0) << bottom.name().toStdString();
}

TEST_F(LookTest, EveryCommandImageIsAPictureOfItsOwnAt16And32Pixels)
{
    QSet<QByteArray> seen16, seen32;
    int pictures = 0;
    for (QAction *a : DMUI->Actions()) {
        const int index = a->property("imageIndex").toInt();
        SCOPED_TRACE(a->objectName().toStdString());
        // A negative imageIndex marks a command with no picture, which must then have no icon.
        if (index < 0) {
            EXPECT_TRUE(a->icon().isNull());
            continue;
        }
        ++pictures;
        for (int size : {16, 32}) {
            const QImage image = a->icon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            // Drawn, not scaled from the other size, and not blank.
            EXPECT_TRUE(a->icon().availableSizes().contains(QSize(size, size)));
            int inked = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            // More than size * size / 20 pixels must be mostly opaque: over 12 at 16 pixels, over
            // 51 at 32.
            EXPECT_GT(inked, size * size / 20) << size;
            // Raw ARGB32 bytes serve as the key, so two commands with identical pictures at one
            // size collide.
            const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            EXPECT_FALSE((size == 16 ? seen16 : seen32).contains(bytes)) << "the same picture as another command";
            (size == 16 ? seen16 : seen32).insert(bytes);
        }
    }
    EXPECT_EQ(pictures, 27);
}

TEST_F(LookTest, EveryShowOfAMapWindowTrimsTheHeapOnceTheEventLoopRuns)
{
    TfrmDiagram *map = NewMap();
    Spin();
    for (int show = 0; show < 3; ++show) {
        map->hide();
        Spin();
        const int before = CVWorkingSet::TrimCount();
        map->show();
        // The trim is deferred: show itself must not run it, only the event loop afterwards.
        EXPECT_EQ(CVWorkingSet::TrimCount(), before) << "not inside the show";
        Spin();
        EXPECT_EQ(CVWorkingSet::TrimCount(), before + 1) << show;
    }

    // While a map is read (the read holds trims), the trim waits for the read's end.
    int before = 0;
    {
        // THold keeps trims back for as long as it lives; leaving the scope releases one pending
        // trim on the next spin.
        CVWorkingSet::THold reading;
        map->hide();
        Spin();
        before = CVWorkingSet::TrimCount();
        map->show();
        Spin();
        EXPECT_EQ(CVWorkingSet::TrimCount(), before) << "held while a map is read";
    }
    Spin();
    EXPECT_EQ(CVWorkingSet::TrimCount(), before + 1);
}
