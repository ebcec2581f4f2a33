#pragma once
// Shared pieces of the sharing module's tests: the site address pointed at a
// test server for a scope, a stand-in host with an optional toolbar, and a
// login dialog driven as a user would.

#include "ORBInterface.h"

#include <QMainWindow>
#include <QString>

#include <ostream>

class QToolBar;
class TfrmShareLogin;

// CORVANTA_SITE_URL for the lifetime of the object.
class SiteAddress
{
public:
    explicit SiteAddress(const QString &base);
    ~SiteAddress();
};

// The host's services and application service as a plug-in sees them.
class StandInHost : public ICVServices, public ICVApplication
{
public:
    // withApplication: the services offer ICVApplication; withToolbar: it
    // hands out a toolbar of the main window.
    StandInHost(bool withApplication, bool withToolbar);
    ~StandInHost() override;

    QMainWindow mainWindow;
    QToolBar *toolbar = nullptr;

    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;
    void AddService(IInterface *) override {}
    bool GetService(const QUuid &iid, void **intf) override;
    QMainWindow *GetMainForm() override { return &mainWindow; }
    QMenuBar *GetMainMenu() override { return nullptr; }
    QStatusBar *GetStatusBar() override { return nullptr; }
    QTabWidget *GetTabSet() override { return nullptr; }
    QToolBar *GetToolbar() override { return toolbar; }
    void SetToolbar(QToolBar *value) override { toolbar = value; }
    void AddMsgNotify(ICVMainFormMessageNotify *) override {}
    void RemoveMsgNotify(ICVMainFormMessageNotify *) override {}

private:
    bool m_withApplication;
};

// Shows the dialog, types user and password, clicks OK and waits (at most
// waitMs) until the request is over.
void LogIn(TfrmShareLogin &dialog, const QString &user, const QString &password, int waitMs = 5000);

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
