/*
 * Helpers for the sharing module's tests. SiteAddress sets CORVANTA_SITE_URL in the process
 * environment for its lifetime. StandInHost answers interface queries for ICVServices and
 * ICVApplication. LogIn drives a login dialog through its named widgets.
 */
#include "NetTestSupport.h"

#include "frmShareLogin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

SiteAddress::SiteAddress(const QString &base)
{
    // The variable is process-wide, so the last SiteAddress constructed wins, and the first one
    // destroyed unsets it for every other live instance.
    qputenv("CORVANTA_SITE_URL", base.toUtf8());
}

SiteAddress::~SiteAddress()
{
    qunsetenv("CORVANTA_SITE_URL");
}

StandInHost::StandInHost(bool withApplication, bool withToolbar)
    : m_withApplication(withApplication)
{
    if (withToolbar) {
        toolbar = mainWindow.addToolBar(QStringLiteral("工具栏"));
        toolbar->addAction(QStringLiteral("新建"));
        toolbar->addAction(QStringLiteral("打开"));
    }
}

StandInHost::~StandInHost() = default;

bool StandInHost::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVServices, ICVApplication>(this, iid, obj);
}

bool StandInHost::GetService(const QUuid &iid, void **intf)
{
    *intf = nullptr;
    // Without the application, ICVApplication is refused with a null pointer, while every other id
    // still goes through QueryInterface.
    if (iid == cvIid<ICVApplication>() && !m_withApplication)
        return false;
    return QueryInterface(iid, intf);
}

// The qWaitFor result is dropped, so callers check Waiting() themselves to see whether the request
// is still open.
void LogIn(TfrmShareLogin &dialog, const QString &user, const QString &password, int waitMs)
{
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(user);
    dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(password);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !dialog.Waiting(); }, waitMs);
}
