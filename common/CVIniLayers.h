#pragma once
// Where the user's settings go when the installation cannot take them. The
// settings files ("Corvanta.ini", "Diagram.ini") lie in the program folder.
// When that folder (or the file) cannot be written, as in an installation
// under /usr or on a read-only medium, the installation's file is still
// read, but the user's changes are written to a file of the same name in
// the user's configuration folder ($XDG_CONFIG_HOME/Corvanta), whose keys
// then take precedence. A write to the installation that fails in a run
// moves that run's writes and reads to the user's file as well.

#include <QString>

namespace CVIniLayers {

// The user's file for an installation's settings file.
QString UserFile(const QString &installedFile);

// Whether the user's file is read before the installation's and written
// instead of it.
bool UserLayerActive(const QString &installedFile);

// Records that writing the installation's file failed in this run.
void MarkInstallationUnwritable(const QString &installedFile);

// Forgets what MarkInstallationUnwritable recorded (for tests).
void Reset();

} // namespace CVIniLayers
