#pragma once
// Reads CVPlugin.ini and loads its modules top to bottom, initialising each
// (CVPluginInit) before the next is loaded, so every plug-in starts with the
// earlier ones already set up. At exit the CVPluginUninit calls run in the
// same order. The libraries themselves are never unloaded.

#include "ORBInterface.h"

#include <QList>
#include <QString>

class CVIniSnapshot;

struct TORBPluginItem
{
    void *Handle = nullptr;              // nullptr if a non-package library would not load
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
    // Runs before the QApplication exists, for plug-ins that must set
    // things up that early (CVPluginPrepare, optional). Loads the same list
    // and gives up at the same package Load would fail on, silently: Load
    // does the reporting later. A module whose entry fails in Load cannot
    // be foreseen here: the modules after it were prepared all the same,
    // and neither their entries nor their exits will run.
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
