// The host services: look-up order of the registry, the application
// service's toolbar, the settings-page registry's handling of pages that go
// away, and the web site's addresses.

#include "CVError.h"
#include "ORBApplication.h"
#include "ORBConfigManager.h"
#include "ORBServices.h"

#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A service that supports ICVApplication only by its interface query.
class FakeSkin : public CVRefCounted, public ICVSkin
{
public:
    explicit FakeSkin(TColor color) : m_color(color) {}
    CV_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override { return cvQueryInterfaces<ICVSkin>(this, iid, obj); }
    void AddSkin(QWidget *) override {}
    void RemoveSkin(QWidget *) override {}
    TColor GetGlobalColor() override { return m_color; }
    TColor GetGlobalFontColor() override { return 0; }

private:
    TColor m_color;
};

class FakePage : public QWidget, public ICVConfigItem
{
public:
    explicit FakePage(const QString &name) : m_name(name) {}
    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVConfigItem>(this, iid, obj);
    }
    QString GetName() override { return m_name; }
    QString GetDescription() override { return {}; }
    QWidget *GetConfigForm() override { return this; }
    void ReadConfig() override {}
    void SaveConfig() override {}

private:
    QString m_name;
};

} // namespace

TEST(ServiceRegistry, AnswersTheFirstServiceThatSupportsTheInterface)
{
    CVPtr<TORBServices> services(new TORBServices);
    void *found = reinterpret_cast<void *>(1);
    EXPECT_FALSE(services->GetService(cvIid<ICVApplication>(), &found));
    EXPECT_EQ(found, nullptr);

    CVPtr<FakeSkin> first(new FakeSkin(1));
    CVPtr<FakeSkin> second(new FakeSkin(2));
    CVPtr<TORBApplication> app(new TORBApplication);
    services->AddService(static_cast<ICVSkin *>(first.get()));
    services->AddService(static_cast<ICVApplication *>(app.get()));
    services->AddService(static_cast<ICVSkin *>(second.get()));

    CVPtr<ICVSkin> skin = services->getService<ICVSkin>();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetGlobalColor(), 1u);
    EXPECT_TRUE(services->getService<ICVApplication>());
    EXPECT_FALSE(services->getService<ICVConfigManager>());

    // IInterface: the first registered service.
    CVPtr<IInterface> any = services->getService<IInterface>();
    EXPECT_EQ(any.get(), static_cast<IInterface *>(static_cast<ICVSkin *>(first.get())));

    // The registry holds one reference per registration and drops it with itself.
    skin.reset();
    any.reset();
    EXPECT_EQ(first->refCount(), 2);
    services.reset();
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(app->refCount(), 1);
}

TEST(ApplicationService, ToolbarIsOnlyWhatAPluginInstalledAndStillExists)
{
    CVPtr<TORBApplication> app(new TORBApplication);
    EXPECT_EQ(app->GetToolbar(), nullptr);
    auto *toolbar = new QToolBar;
    app->SetToolbar(toolbar);
    EXPECT_EQ(app->GetToolbar(), toolbar);
    app->SetToolbar(nullptr);
    EXPECT_EQ(app->GetToolbar(), nullptr);

    // The toolbar belongs to its plug-in; once gone it is not handed out.
    app->SetToolbar(toolbar);
    delete toolbar;
    EXPECT_EQ(app->GetToolbar(), nullptr);
}

TEST(ConfigManager, KeepsPagesInOrderAndDropsThoseThatAreDestroyed)
{
    CVPtr<TORBConfigManager> configs(new TORBConfigManager);
    FakePage general(QStringLiteral("常规"));
    auto *graphics = new FakePage(QStringLiteral("图形"));
    FakePage window(QStringLiteral("窗口"));
    configs->AddConfigItem(&general);
    configs->AddConfigItem(graphics);
    configs->AddConfigItem(&window);
    ASSERT_EQ(configs->GetCount(), 3);
    EXPECT_EQ(configs->GetItem(1)->GetName(), QStringLiteral("图形"));

    // A plug-in frees its page at exit without telling the registry.
    delete graphics;
    ASSERT_EQ(configs->GetCount(), 2);
    EXPECT_EQ(configs->GetItem(0)->GetName(), QStringLiteral("常规"));
    EXPECT_EQ(configs->GetItem(1)->GetName(), QStringLiteral("窗口"));

    configs->RemoveConfigItem(&general);
    ASSERT_EQ(configs->GetCount(), 1);
    EXPECT_THROW(configs->GetItem(1), CVError);
    EXPECT_THROW(configs->GetItem(-1), CVError);

    // The registry may go before its pages: they must not hear from it later.
    configs.reset();
}
