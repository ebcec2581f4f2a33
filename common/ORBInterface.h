#pragma once
// The contract between the main program and the plug-in modules: the seven
// service and listener interfaces, each identified by its GUID, the two entry
// points every plug-in exports, and the process-wide CVServices reference.

#include "CVColor.h"

#include <QString>
#include <QUuid>

#include <type_traits>
#include <utility>

class QMainWindow;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QWidget;
class QObject;

// Base of every interface: query for another interface, add and release a
// reference, in this slot order.
class IInterface
{
public:
    virtual bool QueryInterface(const QUuid &iid, void **obj) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// The GUID of an interface type, declared next to it with CV_DECLARE_IID.
template <typename T> struct CVInterfaceId;
#define CV_DECLARE_IID(Type, Guid)                                                            \
    template <> struct CVInterfaceId<Type>                                                    \
    {                                                                                         \
        static QUuid iid() { return QUuid(QStringLiteral(Guid)); }                            \
    };

template <typename T> inline QUuid cvIid() { return CVInterfaceId<T>::iid(); }

CV_DECLARE_IID(IInterface, "{00000000-0000-0000-C000-000000000046}")

// A counted reference to an interface: copying adds a reference, dropping one
// releases it. Works for services that count and for windows that do not.
template <typename T> class CVPtr
{
public:
    CVPtr() = default;
    CVPtr(std::nullptr_t) {}
    CVPtr(T *p) : m_p(p) { if (m_p) m_p->AddRef(); }
    CVPtr(const CVPtr &o) : CVPtr(o.m_p) {}
    CVPtr(CVPtr &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <typename U> CVPtr(const CVPtr<U> &o) : CVPtr(static_cast<T *>(o.get())) {}
    ~CVPtr() { reset(); }

    CVPtr &operator=(const CVPtr &o) { CVPtr(o).swap(*this); return *this; }
    CVPtr &operator=(CVPtr &&o) noexcept { CVPtr(std::move(o)).swap(*this); return *this; }
    CVPtr &operator=(T *p) { CVPtr(p).swap(*this); return *this; }
    CVPtr &operator=(std::nullptr_t) { reset(); return *this; }

    // Takes over a reference that the caller already holds (no AddRef).
    static CVPtr adopt(T *p) { CVPtr r; r.m_p = p; return r; }

    // Queries any interface for T; empty when it does not support T.
    template <typename U> static CVPtr query(U *from)
    {
        void *obj = nullptr;
        if (from && from->QueryInterface(cvIid<T>(), &obj) && obj)
            return adopt(static_cast<T *>(obj));
        return {};
    }
    template <typename U> static CVPtr query(const CVPtr<U> &from) { return query(from.get()); }

    void reset() { if (T *p = std::exchange(m_p, nullptr)) p->Release(); }
    void swap(CVPtr &o) noexcept { std::swap(m_p, o.m_p); }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const CVPtr &o) const { return m_p == o.m_p; }
    bool operator!=(const CVPtr &o) const { return m_p != o.m_p; }

private:
    T *m_p = nullptr;
};

// Answers a query for one of the interfaces Is... (or IInterface, given as the
// first of them) on object self; adds a reference on success.
template <typename... Is, typename Self>
bool cvQueryInterfaces(Self *self, const QUuid &iid, void **obj)
{
    *obj = nullptr;
    IInterface *first = nullptr;
    bool found = false;
    auto tryOne = [&](auto *asI) {
        using I = std::remove_pointer_t<decltype(asI)>;
        if (!first) first = asI;
        if (!found && iid == cvIid<I>()) { *obj = asI; found = true; }
    };
    (tryOne(static_cast<Is *>(self)), ...);
    if (!found && iid == cvIid<IInterface>() && first) { *obj = first; found = true; }
    if (found) first->AddRef();
    return found;
}

// Reference counting of the host's services: destroyed when the last
// reference goes. Derive from it and from the interfaces the service offers.
class CVRefCounted
{
public:
    virtual ~CVRefCounted() = default;
    int refCount() const { return m_refs; }

protected:
    int addRefImpl() { return ++m_refs; }
    int releaseImpl()
    {
        int n = --m_refs;
        if (n == 0) delete this;
        return n;
    }

private:
    int m_refs = 0;
};

#define CV_REFCOUNTED_IMPL                                                                    \
    int AddRef() override { return addRefImpl(); }                                            \
    int Release() override { return releaseImpl(); }

// For interfaces implemented by widgets, pages and modules, whose lifetime
// follows their Qt or module owner: reference counting is a no-op.
#define CV_NOT_REFCOUNTED_IMPL                                                                \
    int AddRef() override { return -1; }                                                      \
    int Release() override { return -1; }

class ICVMainFormMessageNotify;
class ICVConfigItem;

class ICVServices : public IInterface
{
public:
    virtual void AddService(IInterface *aInterface) = 0;
    virtual bool GetService(const QUuid &iid, void **intf) = 0;

    template <typename T> CVPtr<T> getService()
    {
        void *obj = nullptr;
        if (GetService(cvIid<T>(), &obj) && obj)
            return CVPtr<T>::adopt(static_cast<T *>(obj));
        return {};
    }
};
CV_DECLARE_IID(ICVServices, "{995BB36B-C92E-4C1B-9094-23AC38663FF7}")

class ICVApplication : public IInterface
{
public:
    virtual QMainWindow *GetMainForm() = 0;
    virtual QMenuBar *GetMainMenu() = 0;
    virtual QStatusBar *GetStatusBar() = 0;
    virtual QTabWidget *GetTabSet() = 0;
    virtual QToolBar *GetToolbar() = 0;
    virtual void SetToolbar(QToolBar *value) = 0;
    virtual void AddMsgNotify(ICVMainFormMessageNotify *intf) = 0;
    virtual void RemoveMsgNotify(ICVMainFormMessageNotify *intf) = 0;
};
CV_DECLARE_IID(ICVApplication, "{3A54857F-4A92-4324-A895-BD7940990DC7}")

class ICVSkin : public IInterface
{
public:
    virtual void AddSkin(QWidget *aOwner) = 0;
    virtual void RemoveSkin(QWidget *aOwner) = 0;
    virtual TColor GetGlobalColor() = 0;
    virtual TColor GetGlobalFontColor() = 0;
};
CV_DECLARE_IID(ICVSkin, "{9EAD550E-1B22-4302-BD2B-22B7AD493ED4}")

class ICVConfigItem : public IInterface
{
public:
    virtual QString GetName() = 0;
    virtual QString GetDescription() = 0;
    virtual QWidget *GetConfigForm() = 0;
    virtual void ReadConfig() = 0;
    virtual void SaveConfig() = 0;
};
CV_DECLARE_IID(ICVConfigItem, "{8AA5CF0A-77F2-4E5A-8724-CB1E5C7FB1B8}")

class ICVConfigManager : public IInterface
{
public:
    virtual void AddConfigItem(ICVConfigItem *item) = 0;
    virtual void RemoveConfigItem(ICVConfigItem *item) = 0;
    virtual int GetCount() = 0;
    virtual ICVConfigItem *GetItem(int index) = 0;
};
CV_DECLARE_IID(ICVConfigManager, "{EE324FA8-B46E-4786-B184-6EC694AF6961}")

class ICVSDINotify : public IInterface
{
public:
    virtual void OnAdd(QWidget *form) = 0;
    virtual void OnRemove(QWidget *form) = 0;
    virtual void OnActivate(QWidget *form) = 0;
    virtual void OnDeactivate(QWidget *form) = 0;
    virtual void OnChangeText(QWidget *form) = 0;
    virtual void OnSoftStart() = 0;
};
CV_DECLARE_IID(ICVSDINotify, "{46FDEEAA-81C7-40B4-A6F3-0DA6695D996C}")

class ICVMainFormMessageNotify : public IInterface
{
public:
    virtual void OnMDICreate(QWidget *form) = 0;
    virtual void OnMDIDestroy(QWidget *form) = 0;
    virtual void OnMDIShow(QWidget *form) = 0;
};
CV_DECLARE_IID(ICVMainFormMessageNotify, "{AEE088F1-2197-45A6-B023-66C22EA7C681}")

// The exported entries of a plug-in module, found by these names:
//   CVPluginInit      the entry, called with the host's services right after
//                     the module is loaded;
//   CVPluginUninit    the exit, called at the end of the run in load order;
//   CVPluginPrepare   optional, called earlier still (below).
extern "C" {
typedef void (*TCVPluginInit)(ICVServices *intf);
typedef void (*TCVPluginUninit)();
// Called once as the program starts, before the application object and any
// window exist, with the program's arguments, for the listed modules in
// list order: the modules are loaded for it then, and their entries follow
// later as usual. A package that cannot be loaded ends it, as it ends the
// loading at the start: no module listed after that package runs any code.
// A module may begin work here that needs neither application nor window
// (the editor starts reading the map named on the command line while the
// window is built); what it throws is dropped, and its entry still runs when
// the loading reaches it. An earlier module whose entry fails ends the
// loading before that: then neither this module's entry nor its exit runs,
// so what it began here must end by itself (at the latest when the
// application object goes).
typedef void (*TCVPluginPrepare)(int argc, char **argv);
}
#define CV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The one process-wide reference to the host's service registry. Each
// plug-in's entry stores its argument here; each exit empties it.
extern CVPtr<ICVServices> CVServices;
