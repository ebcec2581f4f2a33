#pragma once
// The interface speaks Chinese whatever the system's locale: dates, numbers
// and sizes are formatted for China, and Qt's own texts (buttons, file
// dialogs) come from Qt's Chinese catalogue with our own catalogue filling
// its gaps. The application object installs it all once at start.

#include <QLocale>
#include <QString>

class QCoreApplication;
class QDateTime;

namespace CVInterfaceLanguage {

// Simplified Chinese as used in China.
QLocale Locale();

// Makes Locale() the default locale, loads Qt's Chinese catalogue and our
// own, keeps file dialogs Qt's (never the desktop's, which would follow the
// system's language) and gives them their Chinese look.
void Install(QCoreApplication *app);

// A date and time as the status bar shows it: short date, then the time
// with seconds ("2026/12/13 0:36:01").
QString DateTime(const QDateTime &when);

// A file size: "512 字节", "39.1 KB", "1.5 MB"...
QString FileSize(qint64 bytes);

} // namespace CVInterfaceLanguage
