/*
 * Create builds the module's one instance, registers it with CVOwnership and records it in CVDMUI.
 * The constructor looks up ICVApplication through CVServices; when both it and its toolbar exist,
 * it appends a separator and the share action. Clicking the action opens the site's share page,
 * with the main form as the parent window.
 */
#include "CVNetUI.h"

#include "CVOwnership.h"
#include "CVSite.h"
#include "ORBFuncUtils.h"

#include <QAction>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

// This turns null by itself once the module is destroyed.
QPointer<TCVDMUI> CVDMUI;

TCVDMUI *TCVDMUI::Create()
{
    auto *module = new TCVDMUI;
    CVOwnership::Add(module);
    CVDMUI = module;
    return module;
}

TCVDMUI::TCVDMUI(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("CVDMUI"));
    DataModuleCreate();
}

TCVDMUI::~TCVDMUI()
{
    FIntfApp = nullptr;
}

void TCVDMUI::DataModuleCreate()
{
    // CVServices must already be set, as CVPluginInit does before Create; without it no button is
    // added.
    FIntfApp = nullptr;
    if (CVServices)
        FIntfApp = CVServices->getService<ICVApplication>();
    if (!FIntfApp)
        return;
    QToolBar *toolbar = FIntfApp->GetToolbar();
    if (!toolbar)
        return;

    // Both go after every button already there, the separator first. The
    // actions belong to this module, so the toolbar loses them with it.
    FSeparator = new QAction(this);
    FSeparator->setObjectName(QStringLiteral("sepShare"));
    FSeparator->setSeparator(true);
    toolbar->addAction(FSeparator);

    FShareButton = new QAction(ShareImage(), QStringLiteral("分享"), this);
    FShareButton->setObjectName(QStringLiteral("btnShare"));
    FShareButton->setToolTip(QStringLiteral("分享"));
    FShareButton->setStatusTip(QStringLiteral("分享"));
    connect(FShareButton, &QAction::triggered, this, &TCVDMUI::OnShareClick);
    toolbar->addAction(FShareButton);
}

void TCVDMUI::OnShareClick()
{
    // When the application service was never found, the page opens with no parent window.
    OpenWebPage(FIntfApp ? FIntfApp->GetMainForm() : nullptr, CVSite::Url(CVSite::SharePath));
}

QIcon TCVDMUI::ShareImage()
{
    // Three linked circles, the usual sign for sharing, in the toolbar's
    // 32 x 32 size on a transparent ground.
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x1E, 0x6F, 0xD9);
    const QPointF source(9, 16), upper(23, 8), lower(23, 24);
    painter.setPen(QPen(blue, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(source, upper);
    painter.drawLine(source, lower);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(blue);
    // The circles are drawn after the lines so that they cover the line ends; the white outline
    // sets them apart from the lines.
    for (const QPointF &centre : {source, upper, lower})
        painter.drawEllipse(centre, 5.0, 5.0);
    // The painter is ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(image);
}
