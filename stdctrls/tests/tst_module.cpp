/*
 * Checks the plug-in entries of the node controls module, and the connector line and link line
 * list that each topic is given.
 */
#include "StdTestSupport.h"

#include "ORBEngineRes.h"
#include "ORBInterface.h"
#include "ORBNodeLinkLineList.h"
#include "ORBNormalLine.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Minimal host services for the entry: it answers only its own interface, and every service lookup
// comes back empty.
class FakeServices : public ICVServices, public CVRefCounted
{
public:
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVServices>(this, iid, obj);
    }
    CV_REFCOUNTED_IMPL
    void AddService(IInterface *) override {}
    bool GetService(const QUuid &, void **intf) override
    {
        *intf = nullptr;
        return false;
    }
};

} // namespace

TEST(StdCtrlsModule, EntryKeepsServicesAndMakesNothingExitEmptiesThem)
{
    // Found by name in the module itself, as the plug-in loader finds it
    // (the engine exports entries of the same names).
    void *module = dlopen(CV_INSTALL_DIR "/libCVStdCtrls.so", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only when the library is already in the process; otherwise it
    // returns null.
    ASSERT_NE(module, nullptr);
    auto init = reinterpret_cast<TCVPluginInit>(dlsym(module, "CVPluginInit"));
    auto uninit = reinterpret_cast<TCVPluginUninit>(dlsym(module, "CVPluginUninit"));
    ASSERT_TRUE(init && uninit);

    CVPtr<FakeServices> services(new FakeServices);
    init(services.get());
    EXPECT_EQ(CVServices.get(), services.get());
    // One reference is held here and one by the module's CVServices once the entry has kept the
    // services.
    EXPECT_EQ(services->refCount(), 2);
    EXPECT_EQ(EngineRes, nullptr) << "the node controls' entry makes no engine icons";
    // Exit drops the module's reference, leaving only the one held here; dlclose balances the
    // reference that the dlopen above took.
    uninit();
    EXPECT_FALSE(CVServices);
    EXPECT_EQ(services->refCount(), 1);
    dlclose(module);
}

TEST(StdCtrlsModule, TopicsGetGreyConnectorLineAndOwnLinkLineList)
{
    TORBNormalLine line;
    // Colours are 0x00BBGGRR, so 0x808080 is mid grey and the 0x0000FF below is red.
    EXPECT_EQ(line.Pen().Color, 0x808080u);
    EXPECT_EQ(line.LineType(), nltBezier);

    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Root", 400, 300);
    TORBChildNode *a = AddTopic(m, "Topic", 600, 300);
    ASSERT_NE(a->Line(), nullptr);
    EXPECT_EQ(a->Line(), a->NodeLine());
    EXPECT_EQ(a->Line()->Node(), a);
    EXPECT_EQ(a->Line()->Frame(), &frame);
    EXPECT_EQ(a->Line()->Pen().Color, 0x808080u);
    ASSERT_NE(a->LinkLine(), nullptr);
    EXPECT_EQ(a->LinkLine()->Parent(), a);
    // The connector line takes the topic's pen.
    a->SetPenColor(0x0000FF);
    EXPECT_EQ(a->Line()->Pen().Color, 0x0000FFu);
}
