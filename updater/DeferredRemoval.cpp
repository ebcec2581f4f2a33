#include "DeferredRemoval.h"

#include "RunningJobs.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CVDeferredRemoval {

namespace {

// Never destroyed: a removal may still run while the process ends.
CVRunningJobs &removals()
{
    static CVRunningJobs *const all = new CVRunningJobs;
    return *all;
}

bool removeEntry(int parentFd, const char *name, bool isDir);

// Empties the folder name in parentFd and removes it; symbolic links are
// removed, never followed. Names another remover took first count as removed.
bool removeFolder(int parentFd, const char *name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
        return errno == ENOENT;
    }
    // It goes anyway: a read-only folder must not keep its files.
    ::fchmod(fd, S_IRWXU);
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        ok = removeEntry(::dirfd(dir), entry->d_name, entry->d_type == DT_DIR) && ok;
    }
    ::closedir(dir);
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return ok;
    return false;
}

bool removeEntry(int parentFd, const char *name, bool isDir)
{
    if (!isDir) {
        if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT)
            return true;
        // A folder whose type the listing did not tell.
        if (errno != EISDIR)
            return false;
    }
    return removeFolder(parentFd, name);
}

} // namespace

bool Start(std::function<void()> work)
{
    removals().Begin();
    auto counted = [work = std::move(work)] {
        work();
        removals().End();
    };
    try {
        std::thread(std::move(counted)).detach();
        return true;
    } catch (const std::system_error &) {
        removals().End();
        return false;
    }
}

namespace {

void removeInBackground(std::vector<std::string> paths)
{
    // Without a thread to spare, the next start takes the trash up.
    Start([paths = std::move(paths)] {
        for (const std::string &path : paths)
            removeEntry(AT_FDCWD, path.c_str(), true);
    });
}

} // namespace

bool MoveAside(const QString &appDir, const QString &folder)
{
    // A new empty folder reserves a unique name; rename(2) puts the folder
    // in its place in one step. Anything else (a file, a link) cannot
    // replace a folder, and goes into it instead.
    QByteArray trash = QFile::encodeName(appDir + QLatin1String(CVUpdater::TrashPrefix)) + "XXXXXX";
    if (!::mkdtemp(trash.data()))
        return false;
    const QByteArray from = QFile::encodeName(folder);
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0) {
        ::rmdir(trash.constData());
        return false;
    }
    const QByteArray to = S_ISDIR(status.st_mode) ? trash : trash + "/entry";
    if (std::rename(from.constData(), to.constData()) != 0) {
        ::rmdir(trash.constData());
        return false;
    }
    return true;
}

bool RemoveLeftTrash(const QString &appDir)
{
    const QStringList names = QDir(appDir).entryList({QLatin1String(CVUpdater::TrashPrefix) + QLatin1Char('*')},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System);
    if (names.isEmpty())
        return false;
    std::vector<std::string> paths;
    for (const QString &name : names)
        paths.push_back(QFile::encodeName(appDir + name).toStdString());
    removeInBackground(std::move(paths));
    return true;
}

void WaitForAll()
{
    removals().WaitForAll();
}

} // namespace CVDeferredRemoval
