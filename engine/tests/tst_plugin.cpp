/*
 * Checks the engine module's entry and exit: entry keeps the given services and builds the shared
 * icon set, exit frees both, and drawing code can still fetch icons afterwards.
 */
#include "ORBEngineInit.h"
#include "ORBEngineRes.h"

#include <gtest/gtest.h>

namespace {

class FakeServices : public ICVServices, public CVRefCounted
{
public:
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVServices>(this, iid, obj);
    }
    CV_REFCOUNTED_IMPL
    void AddService(IInterface *) override {}
    // Offers no services: the out pointer is always set to null and the call fails.
    bool GetService(const QUuid &, void **intf) override
    {
        *intf = nullptr;
        return false;
    }
};

} // namespace

TEST(EngineModule, EntryKeepsServicesAndMakesIconsExitFreesBoth)
{
    CVPtr<FakeServices> services(new FakeServices);
    CVPluginInit(services.get());
    EXPECT_EQ(CVServices.get(), services.get());
    ASSERT_NE(EngineRes, nullptr);
    EXPECT_EQ(EngineResources(), EngineRes);
    EXPECT_EQ(EngineRes->MouseMovePoint.size(), QSize(16, 16));
    EXPECT_EQ(EngineRes->ExpandedPoint.size(), QSize(16, 16));
    EXPECT_NE(EngineRes->MouseMovePoint.pixel(8, 8), EngineRes->ExpandedPoint.pixel(8, 8));
    // Two references: the test's own pointer and the one entry keeps in CVServices.
    EXPECT_EQ(services->refCount(), 2);

    CVPluginUninit();
    EXPECT_EQ(EngineRes, nullptr);
    EXPECT_FALSE(CVServices);
    EXPECT_EQ(services->refCount(), 1);
    // Drawing still finds icons afterwards.
    ASSERT_NE(EngineResources(), nullptr);
    EXPECT_FALSE(EngineResources()->ExpandedPoint.isNull());
}
