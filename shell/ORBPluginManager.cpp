#include "ORBPluginManager.h"

#include "CVError.h"
#include "CVIniSnapshot.h"
#include "ShellPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>

#include <exception>

namespace {

// A module name must stay inside the program folder: "..", whatever the
// list says, never reaches a library elsewhere on the machine.
bool insideFolder(const QString &folder, const QString &path)
{
    const QString cleanFolder = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(cleanFolder);
}

QString lastLoadError()
{
    const char *err = dlerror();
    return err ? QString::fromLocal8Bit(err) : QString();
}

} // namespace

TORBPluginManager::TORBPluginManager()
    : FFileName(ShellPaths::ProgramFolder() + QStringLiteral("CVPlugin.ini"))
{
}

const TORBPluginItem &TORBPluginManager::GetItem(int index) const
{
    if (index < 0 || index >= FList.size())
        throw CVError(QStringLiteral("列表索引越界 (%1)").arg(index));
    return FList.at(index);
}

void TORBPluginManager::Load(ICVServices *intf)
{
    if (!QFileInfo(FFileName).isFile())
        throw CVError(QStringLiteral("INI配置插件文件不存在"));

    // One look at the list serves every section.
    const CVIniSnapshot ini(FFileName);
    for (const TListed &listed : ListedModules(ini)) {
        const QString &section = listed.Section;
        const QString &name = listed.Name;
        const QString &path = listed.Path;

        TORBPluginItem item;
        item.Name = name;
        item.Path = path;
        item.IsPackaged = listed.IsPackaged;
        item.Description = ini.ReadString(section, QStringLiteral("Description"));
        FList.append(item);
        TORBPluginItem &loaded = FList.last();

        // Bound completely at load, as the system loader does with a
        // module's imports: a missing symbol is a failure to load now, never
        // a crash at its first call. Only what a failure means differs: a
        // package ends loading, a plain library is left without entries.
        dlerror();
        const QByteArray nativePath = QFile::encodeName(path);
        loaded.Handle = dlopen(nativePath.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!loaded.Handle) {
            const QString reason = lastLoadError();
            if (loaded.IsPackaged)
                throw CVError(QStringLiteral("无法加载插件模块 [ %1 ]：%2").arg(name, reason));
            continue;
        }
        loaded.InitEntry = reinterpret_cast<TCVPluginInit>(dlsym(loaded.Handle, "CVPluginInit"));
        loaded.UninitEntry = reinterpret_cast<TCVPluginUninit>(dlsym(loaded.Handle, "CVPluginUninit"));

        if (!loaded.InitEntry)
            continue;
        // Nothing a module throws may cross back unhandled: it ends loading
        // with the module's own message.
        const TCVPluginInit init = loaded.InitEntry;
        try {
            init(intf);
        } catch (const CVError &e) {
            throw CVError(QStringLiteral("插件模块 [ %1 ] 初始化失败：%2").arg(name, e.message()));
        } catch (const std::exception &e) {
            throw CVError(QStringLiteral("插件模块 [ %1 ] 初始化失败：%2")
                              .arg(name, QString::fromUtf8(e.what())));
        } catch (...) {
            throw CVError(QStringLiteral("插件模块 [ %1 ] 初始化失败。").arg(name));
        }
    }
}

QList<TORBPluginManager::TListed> TORBPluginManager::ListedModules(const CVIniSnapshot &ini) const
{
    QList<TListed> listed;
    const QString folder = ShellPaths::ProgramFolder();
    for (const QString &section : ini.ReadSections()) {
        const QString name = ini.ReadString(section, QStringLiteral("Name"));
        const QString path = folder + name;
        if (name.isEmpty() || !insideFolder(folder, path) || !QFileInfo(path).isFile())
            continue;
        // Anything but an integer 0 means a package.
        const bool packaged = ini.ReadInteger(section, QStringLiteral("IsPackaged"), 1) != 0;
        listed.append({name, path, section, packaged});
    }
    return listed;
}

void TORBPluginManager::Prepare(int argc, char **argv)
{
    if (!QFileInfo(FFileName).isFile())
        return;
    const CVIniSnapshot ini(FFileName);
    for (const TListed &listed : ListedModules(ini)) {
        // The same flags as Load: its own dlopen then finds the module loaded.
        void *handle = dlopen(QFile::encodeName(listed.Path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Load ends at a package that fails, before the modules after it
            // are read: none of them may run any code now either.
            if (listed.IsPackaged)
                return;
            continue;
        }
        const auto prepare = reinterpret_cast<TCVPluginPrepare>(dlsym(handle, "CVPluginPrepare"));
        if (!prepare)
            continue;
        try {
            prepare(argc, argv);
        } catch (...) {
            // The module's own start reports it again, as usual.
        }
    }
}

void TORBPluginManager::Unload()
{
    for (qsizetype i = 0; i < FList.size(); ++i) {
        const TORBPluginItem &item = FList.at(i);
        if (!item.UninitEntry)
            continue;
        try {
            item.UninitEntry();
        } catch (const std::exception &e) {
            qWarning("Corvanta: exit of plug-in module %s failed: %s", qPrintable(item.Name), e.what());
        } catch (...) {
            qWarning("Corvanta: exit of plug-in module %s failed", qPrintable(item.Name));
        }
    }
}
