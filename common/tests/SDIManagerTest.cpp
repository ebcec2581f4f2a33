// The document-window registry: notification order, the active index, and
// listeners that leave (or are destroyed) at awkward moments.
#include "SDITestSupport.h"

#include "ORBSDIForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

class SDIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        activateOnAdd(main);
        ORBSDIManager->AddNotifier(&main);
        ORBSDIManager->AddNotifier(&editor);
    }
    void TearDown() override
    {
        forms.clear();
        ORBSDIManager->RemoveNotifier(&main);
        ORBSDIManager->RemoveNotifier(&editor);
        EXPECT_EQ(ORBSDIManager->Count(), 0);
        EXPECT_EQ(ORBSDIManager->NotifierCount(), 0);
    }

    TORBSDIForm *newForm(const QString &name)
    {
        auto form = std::make_unique<TORBSDIForm>();
        form->setObjectName(name);
        form->DoCreate();
        forms.push_back(std::move(form));
        return forms.back().get();
    }

    QStringList log;
    LoggingListener main{QStringLiteral("main"), &log};
    LoggingListener editor{QStringLiteral("editor"), &log};
    std::vector<std::unique_ptr<TORBSDIForm>> forms;
};

} // namespace

TEST_F(SDIManagerTest, AddActivatesForEveryListenerBeforeSecondListenerHearsAdd)
{
    newForm(QStringLiteral("w1"));
    EXPECT_EQ(log, QStringList({"main:add:w1", "main:activate:w1", "editor:activate:w1",
                                "editor:add:w1"}));
    EXPECT_EQ(ORBSDIManager->TabIndex(), 0);

    log.clear();
    newForm(QStringLiteral("w2"));
    EXPECT_EQ(log, QStringList({"main:add:w2", "main:deactivate:w1", "editor:deactivate:w1",
                                "main:activate:w2", "editor:activate:w2", "editor:add:w2"}));
    EXPECT_EQ(ORBSDIManager->TabIndex(), 1);
}

TEST_F(SDIManagerTest, SetTabIndexIgnoresOutOfRangeAndSwitchesInOrder)
{
    newForm(QStringLiteral("w0"));
    newForm(QStringLiteral("w1"));
    newForm(QStringLiteral("w2"));
    ORBSDIManager->SetTabIndex(0);
    log.clear();

    for (int index : {-1, 3, 100}) {
        ORBSDIManager->SetTabIndex(index);
        EXPECT_TRUE(log.isEmpty()) << index;
        EXPECT_EQ(ORBSDIManager->TabIndex(), 0) << index;
    }
    EXPECT_EQ(ORBSDIManager->GetItem(ORBSDIManager->Count()), nullptr);
    EXPECT_EQ(ORBSDIManager->GetItem(-1), nullptr);

    ORBSDIManager->SetTabIndex(2);
    EXPECT_EQ(log, QStringList({"main:deactivate:w0", "editor:deactivate:w0",
                                "main:activate:w2", "editor:activate:w2"}));
    log.clear();
    // From the last window, and onto the same window again.
    ORBSDIManager->SetTabIndex(2);
    EXPECT_EQ(log, QStringList({"main:deactivate:w2", "editor:deactivate:w2",
                                "main:activate:w2", "editor:activate:w2"}));
    EXPECT_EQ(ORBSDIManager->TabIndex(), 2);
}

TEST_F(SDIManagerTest, DestroyingActiveWindowSendsRemoveWhileRegistered)
{
    newForm(QStringLiteral("w0"));
    newForm(QStringLiteral("w1"));
    TORBSDIForm *active = forms.back().get();
    bool registeredDuringRemove = false;
    editor.onRemove = [&](QWidget *form) {
        registeredDuringRemove = ORBSDIManager->GetItem(1) == form;
    };
    log.clear();

    forms.pop_back(); // destroys w1
    EXPECT_TRUE(registeredDuringRemove);
    EXPECT_EQ(log, QStringList({"main:remove:w1", "editor:remove:w1"}));
    EXPECT_EQ(ORBSDIManager->Count(), 1);
    EXPECT_EQ(ORBSDIManager->IndexOfForm(active), -1);
    EXPECT_EQ(ORBSDIManager->TabIndex(), 1); // unchanged; names no window now
    log.clear();
    ORBSDIManager->SetTabIndex(0); // no window at the old index: no deactivation
    EXPECT_EQ(log, QStringList({"main:activate:w0", "editor:activate:w0"}));
}

TEST_F(SDIManagerTest, StartReachesEveryListener)
{
    ORBSDIManager->Notify(stStart, nullptr);
    EXPECT_EQ(log, QStringList({"main:start:-", "editor:start:-"}));
}

TEST_F(SDIManagerTest, ListenerRemovedDuringWalkIsNotCalled)
{
    main.onAdd = [this](QWidget *) { ORBSDIManager->RemoveNotifier(&editor); };
    newForm(QStringLiteral("w1"));
    EXPECT_EQ(log, QStringList({"main:add:w1"}));
    ORBSDIManager->AddNotifier(&editor); // TearDown removes it again
}

namespace {

// Destroys a listener in place and poisons its memory, so that any later call
// into it crashes instead of passing by chance.
struct PoisonedListener
{
    alignas(LoggingListener) unsigned char storage[sizeof(LoggingListener)];
    LoggingListener *listener = nullptr;

    LoggingListener *make(const QString &name, QStringList *log)
    {
        listener = new (storage) LoggingListener(name, log);
        return listener;
    }
    void destroy()
    {
        listener->~LoggingListener();
        std::memset(storage, 0, sizeof storage);
    }
};

// A listener that is not a QObject and removes itself.
class PlainListener : public ICVSDINotify
{
public:
    explicit PlainListener(TORBSDIManager &registry) : m_registry(registry) { registry.AddNotifier(this); }
    ~PlainListener() override { m_registry.RemoveNotifier(this); }
    bool QueryInterface(const QUuid &iid, void **obj) override
    {
        return cvQueryInterfaces<ICVSDINotify>(this, iid, obj);
    }
    int AddRef() override { return ++refs; }
    int Release() override { return --refs; }
    void OnAdd(QWidget *) override { ++calls; }
    void OnRemove(QWidget *) override { ++calls; }
    void OnActivate(QWidget *) override { ++calls; }
    void OnDeactivate(QWidget *) override { ++calls; }
    void OnChangeText(QWidget *) override { ++calls; }
    void OnSoftStart() override { ++calls; }
    int refs = 0;
    int calls = 0;

private:
    TORBSDIManager &m_registry;
};

} // namespace

TEST(SDIManagerLifetime, DestroyedListenerIsNeverCalled)
{
    QStringList log;
    PoisonedListener dead;
    // The registry outlives the main window, as at program exit.
    auto registry = std::make_unique<TORBSDIManager>();
    registry->AddNotifier(dead.make(QStringLiteral("main"), &log));
    LoggingListener editor(QStringLiteral("editor"), &log);
    registry->AddNotifier(&editor);

    dead.destroy(); // never called RemoveNotifier
    EXPECT_EQ(registry->NotifierCount(), 1);
    registry->Notify(stStart, nullptr);
    EXPECT_EQ(log, QStringList({"editor:start:-"}));
    registry.reset(); // must not touch the dead listener either
}

TEST(SDIManagerLifetime, RegistryDestroyedFirstCallsNoListener)
{
    // The main window is still in the list when the registry goes (a plain
    // listener, so nothing drops it automatically): no call, no release.
    auto registry = std::make_unique<TORBSDIManager>();
    PlainListener *plain = nullptr;
    {
        alignas(PlainListener) static unsigned char storage[sizeof(PlainListener)];
        plain = new (storage) PlainListener(*registry);
        EXPECT_EQ(plain->refs, 1);
        registry->Notify(stStart, nullptr);
        EXPECT_EQ(plain->calls, 1);
        // Gone without leaving (its destructor would remove it): poison it.
        std::memset(storage, 0, sizeof storage);
    }
    registry.reset();

    // A plain listener that leaves on destruction is released once.
    TORBSDIManager second;
    {
        PlainListener leaving(second);
        EXPECT_EQ(leaving.refs, 1);
        second.RemoveNotifier(&leaving);
        EXPECT_EQ(leaving.refs, 0);
        EXPECT_EQ(second.NotifierCount(), 0);
    }
    second.Notify(stStart, nullptr);
}

TEST_F(SDIManagerTest, ActiveWindowIsKeptByIdentityWhateverMovesAround)
{
    TORBSDIForm *w0 = newForm(QStringLiteral("w0"));
    TORBSDIForm *w1 = newForm(QStringLiteral("w1"));
    TORBSDIForm *w2 = newForm(QStringLiteral("w2"));
    EXPECT_EQ(ORBSDIManager->ActiveForm(), w2);

    // Chosen by window rather than by position.
    ORBSDIManager->SetActiveForm(w0);
    EXPECT_EQ(ORBSDIManager->ActiveForm(), w0);
    EXPECT_EQ(ORBSDIManager->TabIndex(), 0);
    log.clear();
    ORBSDIManager->SetActiveForm(nullptr); // not registered: nothing
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(ORBSDIManager->ActiveForm(), w0);

    // A window that activated itself (and told the listeners so).
    ORBSDIManager->NoteActivated(w1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(ORBSDIManager->ActiveForm(), w1);
    EXPECT_EQ(ORBSDIManager->TabIndex(), 1);
    // The next choice deactivates it, not the window at an old position.
    ORBSDIManager->SetActiveForm(w2);
    EXPECT_EQ(log, QStringList({"main:deactivate:w1", "editor:deactivate:w1", "main:activate:w2",
                                "editor:activate:w2"}));

    // Removing a window before it moves the positions; the identity holds,
    // and the active window that leaves is active no more.
    forms.erase(forms.begin());
    EXPECT_EQ(ORBSDIManager->ActiveForm(), w2);
    forms.pop_back();
    EXPECT_EQ(ORBSDIManager->ActiveForm(), nullptr);
    ORBSDIManager->NoteActivated(w2); // gone: nothing
    EXPECT_EQ(ORBSDIManager->ActiveForm(), nullptr);
}
