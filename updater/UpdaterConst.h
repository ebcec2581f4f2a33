#pragma once
// Start-up values of the updater and the names it fixes in the program folder.

#include "WorkFolder.h"

#include <QString>

namespace CVUpdater {

// The main program's file in the program folder.
inline constexpr char MainProgramName[] = "Corvanta";

// Directory of the running updater, with a trailing "/". The updater ships
// beside the main program, so this is also the installation it updates.
QString AppDir();
// "FileVersion" of the main program's version record; "" when there is none.
QString CurrentVersion();
// The same for the main program of another folder (tests, a second look
// after an update).
QString ReadCurrentVersion(const QString &appDir);
// Installs Qt's own Chinese texts, so that standard buttons read 确定, 是, 否.
bool LoadQtChineseTexts();

} // namespace CVUpdater
