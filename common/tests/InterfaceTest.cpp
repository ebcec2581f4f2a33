// The interface set's plumbing, driven through a tiny service registry of the
// test's own: look-up by GUID in registration order, reference counts, and
// the shared CVServices reference.
#include "ORBInterface.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

class TestServices : public CVRefCounted, public ICVServices
{
public:
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVServices>(this, iid, obj);
    }
    CV_REFCOUNTED_IMPL

    void AddService(IInterface *aInterface) override { m_services.append(aInterface); }
    bool GetService(const QUuid &iid, void **intf) override
    {
        *intf = nullptr;
        for (const CVPtr<IInterface> &service : std::as_const(m_services))
            if (service->QueryInterface(iid, intf))
                return true;
        return false;
    }

private:
    QList<CVPtr<IInterface>> m_services;
};

class TestSkin : public CVRefCounted, public ICVSkin
{
public:
    explicit TestSkin(TColor color, bool *destroyed = nullptr) : m_color(color), m_destroyed(destroyed) {}
    ~TestSkin() override { if (m_destroyed) *m_destroyed = true; }
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVSkin>(this, iid, obj);
    }
    CV_REFCOUNTED_IMPL
    void AddSkin(QWidget *) override {}
    void RemoveSkin(QWidget *) override {}
    TColor GetGlobalColor() override { return m_color; }
    TColor GetGlobalFontColor() override { return m_color; }

private:
    TColor m_color;
    bool *m_destroyed;
};

// A settings page: lives by ownership, ignores references.
class TestPage : public ICVConfigItem
{
public:
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVConfigItem>(this, iid, obj);
    }
    CV_NOT_REFCOUNTED_IMPL
    QString GetName() override { return QStringLiteral("常规"); }
    QString GetDescription() override { return {}; }
    QWidget *GetConfigForm() override { return nullptr; }
    void ReadConfig() override {}
    void SaveConfig() override {}
};

} // namespace

TEST(Interfaces, GetServiceFindsFirstRegisteredSupporterOfGuid)
{
    TestPage page; // outlives the registry that refers to it
    auto registry = CVPtr<TestServices>(new TestServices);
    auto *first = new TestSkin(1);
    auto *second = new TestSkin(2);
    registry->AddService(&page);
    registry->AddService(first);
    registry->AddService(second);

    // Two services support ICVSkin: the first registered answers.
    CVPtr<ICVSkin> skin = registry->getService<ICVSkin>();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetGlobalColor(), 1u);

    // IInterface is answered by every object: the first registered one.
    void *any = nullptr;
    ASSERT_TRUE(registry->GetService(cvIid<IInterface>(), &any));
    EXPECT_EQ(any, static_cast<IInterface *>(&page));

    // No supporter: false and nothing handed out.
    void *none = reinterpret_cast<void *>(0x1);
    EXPECT_FALSE(registry->GetService(cvIid<ICVApplication>(), &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(registry->getService<ICVSDINotify>());

    // The GUIDs are the published ones.
    EXPECT_EQ(cvIid<ICVServices>(), QUuid(QStringLiteral("{995BB36B-C92E-4C1B-9094-23AC38663FF7}")));
    EXPECT_EQ(cvIid<ICVSDINotify>(), QUuid(QStringLiteral("{46FDEEAA-81C7-40B4-A6F3-0DA6695D996C}")));
}

TEST(Interfaces, ServicesCountReferencesAndPagesDoNot)
{
    bool skinDestroyed = false;
    {
        CVPtr<ICVServices> registry(new TestServices);
        CVPtr<ICVSkin> skin(new TestSkin(7, &skinDestroyed));
        auto *skinObject = static_cast<TestSkin *>(skin.get());
        EXPECT_EQ(skinObject->refCount(), 1);
        registry->AddService(skin.get());
        EXPECT_EQ(skinObject->refCount(), 2);
        {
            CVPtr<ICVSkin> looked = registry->getService<ICVSkin>();
            EXPECT_EQ(skinObject->refCount(), 3);
        }
        EXPECT_EQ(skinObject->refCount(), 2);
        skin = nullptr; // the registry still holds it
        EXPECT_FALSE(skinDestroyed);
    }
    EXPECT_TRUE(skinDestroyed); // the last reference went with the registry

    auto *page = new TestPage;
    {
        CVPtr<ICVConfigItem> ref(page);
        CVPtr<IInterface> other = CVPtr<IInterface>::query(ref);
        EXPECT_TRUE(other);
    }
    EXPECT_EQ(page->GetName(), QStringLiteral("常规")); // dropping references left it alive
    delete page;
}

TEST(Interfaces, PluginInitTwiceKeepsOneReference)
{
    auto *registry = new TestServices;
    CVPtr<ICVServices> host(registry);
    // What a plug-in's CVPluginInit and CVPluginUninit do with their argument.
    auto init = [](ICVServices *intf) { CVServices = intf; };
    init(registry);
    init(registry);
    EXPECT_EQ(registry->refCount(), 2);
    CVServices = nullptr;
    EXPECT_EQ(registry->refCount(), 1);
}
