// The module as the plug-in loader sees it: its entry appends the share
// button to the host's toolbar, when there is one.

#include "CVOwnership.h"
#include "CVScriptedPrompt.h"
#include "NetTestSupport.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Both pointers stay null when the module cannot be opened.
struct Entries
{
    TCVPluginInit init = nullptr;
    TCVPluginUninit uninit = nullptr;
};

// Found by name in the module file, as the plug-in loader finds them.
Entries ModuleEntries()
{
    // The module is opened once per test process and stays loaded, so all tests share its
    // module-level state; RTLD_NOW resolves every symbol at load, so an unresolved one shows as a
    // load failure.
    static void *module = dlopen(CV_INSTALL_DIR "/libCVNet.so", RTLD_NOW | RTLD_LOCAL);
    // The empty result makes the test's assertion fail and print dlerror().
    if (!module)
        return {};
    return {reinterpret_cast<TCVPluginInit>(dlsym(module, "CVPluginInit")),
            reinterpret_cast<TCVPluginUninit>(dlsym(module, "CVPluginUninit"))};
}

} // namespace

TEST(ShareButton, AppendedAfterASeparatorAtTheToolbarsEndAndOpensTheSharePage)
{
    const Entries module = ModuleEntries();
    ASSERT_TRUE(module.init && module.uninit) << dlerror();
    SiteAddress site(QStringLiteral("https://share.test.invalid/"));
    UrlRecorder desktop({"http", "https"});

    StandInHost host(true, true);
    const QList<QAction *> before = host.toolbar->actions();
    module.init(&host);
    // Between init and uninit the module holds the host as CVServices; uninit clears it.
    EXPECT_EQ(CVServices.get(), static_cast<ICVServices *>(&host));
    module.uninit();
    EXPECT_FALSE(CVServices);

    // The button stays after the exit: the module belongs to the application.
    const QList<QAction *> actions = host.toolbar->actions();
    // Exactly two actions are added, a separator and then the button, after the host's own actions
    // in their original order.
    ASSERT_EQ(actions.size(), before.size() + 2);
    EXPECT_EQ(actions.mid(0, before.size()), before);
    QAction *separator = actions.at(before.size());
    QAction *share = actions.last();
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_FALSE(share->isSeparator());
    EXPECT_EQ(share->toolTip(), QStringLiteral("分享"));
    // The icon is rendered at 32×32: the corner must be transparent, and a point near the left
    // middle must be almost opaque.
    const QImage image = share->icon().pixmap(32, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "transparent ground";
    EXPECT_GT(image.pixelColor(9, 16).alpha(), 200) << "something drawn";

    // Shown so the toolbar creates the QToolButton that widgetForAction returns.
    host.mainWindow.show();
    auto *button = qobject_cast<QToolButton *>(host.toolbar->widgetForAction(share));
    ASSERT_TRUE(button);
    button->click();
    // The base ends in a slash, yet the address has a single slash before share.aspx.
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://share.test.invalid/share.aspx")});

    // The application destroys its modules at the end; their buttons go with them.
    CVOwnership::DestroyAll();
    // DestroyAll removes the module and its button, leaving the toolbar as it was before init.
    EXPECT_EQ(host.toolbar->actions(), before);
}

TEST(ShareButton, NothingAddedWithoutAToolbarOrWithoutTheApplicationService)
{
    const Entries module = ModuleEntries();
    ASSERT_TRUE(module.init && module.uninit) << dlerror();
    // The host has no toolbar in either case; the loop covers the application service both absent
    // and present.
    for (const bool withApplication : {false, true}) {
        StandInHost host(withApplication, false);
        module.init(&host);
        module.uninit();
        // Exactly one owned item remains after uninit, the module itself.
        EXPECT_EQ(CVOwnership::Items().size(), 1) << "the module still exists";
        EXPECT_TRUE(host.mainWindow.findChildren<QToolBar *>().isEmpty());
        // Cleared each time so the next pass again counts exactly one item.
        CVOwnership::DestroyAll();
    }
}

TEST(ShareButton, WithoutABrowserTheUserIsToldTheAddressToCopy)
{
    const Entries module = ModuleEntries();
    ASSERT_TRUE(module.init && module.uninit) << dlerror();
    SiteAddress site(QStringLiteral("https://share.test.invalid/"));
    // No opener on the path and none named: no browser can be started.
    QTemporaryDir emptyPath;
    // PATH and BROWSER are saved to be restored right after the click.
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    qputenv("PATH", emptyPath.path().toUtf8());
    qunsetenv("BROWSER");
    CVScriptedPrompt prompt;

    StandInHost host(true, true);
    module.init(&host);
    module.uninit();
    host.mainWindow.show();
    auto *button = qobject_cast<QToolButton *>(host.toolbar->widgetForAction(host.toolbar->actions().last()));
    ASSERT_TRUE(button);
    button->click();
    // Restored before the assertions, so a failing ASSERT cannot leave later tests without a PATH.
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);

    ASSERT_EQ(prompt.messages().size(), 1);
    const QString message = prompt.messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法启动网页浏览器"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("https://share.test.invalid/share.aspx"))) << "the address to copy";
    // The box is a warning, and it carries the address so the user can copy it.
    EXPECT_EQ(prompt.requests.first().icon, int(CVPrompt::MB_ICONWARNING));
    CVOwnership::DestroyAll();
}
