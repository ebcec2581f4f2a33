/*
 * Builds the socket name both sides use, one per process id and user, in the runtime folder or
 * else the temp folder.
 */
#include "CloseRequest.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace CVCloseRequest {

QString ServerName(qint64 pid)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/corvanta-close-%1-%2").arg(getuid()).arg(pid);
}

} // namespace CVCloseRequest
