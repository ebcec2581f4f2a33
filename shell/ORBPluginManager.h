#pragma once
// Loads the plug-in modules named in "CVPlugin.ini", in file order, and calls
// each module's CVPluginInit right after loading it; at exit calls every
// CVPluginUninit in load order. Modules are never unloaded.

#include "ORBInterface.h"

#include <QList>
#include <QString>

class CVIniSnapshot;

struct TORBPluginItem
{
    void *Handle = nullptr;              // nullptr when a plain library failed to load
    TCVPluginInit InitEntry = nullptr;   // export "CVPluginInit", if any
    TCVPluginUninit UninitEntry = nullptr; // export "CVPluginUninit", if any
    QString Name;                        // as the list writes it
    QString Path;                        // program folder + Name
    QString Description;
    bool IsPackaged = true;              // a failure to load a package ends loading
};

class TORBPluginManager
{
public:
    TORBPluginManager();
    ~TORBPluginManager() = default;
    TORBPluginManager(const TORBPluginManager &) = delete;
    TORBPluginManager &operator=(const TORBPluginManager &) = delete;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }

    // Throws CVError when the list is missing, when a package cannot be
    // loaded and when a module's entry throws; what was loaded so far stays
    // loaded and listed.
    void Load(ICVServices *intf);
    // Before the application object exists: loads the listed modules and
    // calls each one's CVPluginPrepare, if it has one. Stops where Load will
    // stop, at a package that cannot be loaded: the modules after it are
    // never loaded. Says nothing of what fails; Load reports it.
    void Prepare(int argc, char **argv);
    // Every module's exit, in load order. An exit that throws does not keep
    // the later ones from running.
    void Unload();

    int Count() const { return int(FList.size()); }
    // Throws CVError for an index outside 0 .. Count() - 1.
    const TORBPluginItem &GetItem(int index) const;

private:
    struct TListed
    {
        QString Name;
        QString Path;
        QString Section;
        bool IsPackaged = true;
    };
    // The modules the list names that lie in the program folder, in order.
    QList<TListed> ListedModules(const CVIniSnapshot &ini) const;

    QList<TORBPluginItem> FList;
    QString FFileName;
};
