#pragma once
// Helpers shared by the executable and every plug-in.

#include <QByteArray>
#include <QString>

class QWidget;

// The running program file (from the process's own executable, not from
// argv): its full path.
QString AppFileName();
// The program folder, where the installation's files lie ("CVPlugin.ini",
// "Corvanta.ini", "Diagram.ini", the modules); always ends in "/". It is the
// running program's folder unless SetAppPath moved it. The shell, every
// plug-in and the tests find the installation through this one function.
QString AppPath();
// Moves the program folder (tests point it at a temporary installation); an
// empty folder restores the running program's.
void SetAppPath(const QString &folder);

// Hands a URL or file to the desktop to open, never via a command line, so
// no text from a map can run a command. Web addresses: http, https, ftp and
// mailto only ("www." counts as http). Files (a path or a file: address) are
// opened as documents; an executable only after the user agrees.
// Anything else, and a file that does not exist, is ignored; failures show
// nothing. Answers false when a web address could not be handed to a
// browser (none can be started).
bool Shell(const QString &s);

// Opens a page of the web in the browser; when no browser can be started,
// tells the user so in a box that gives the address to copy.
void OpenWebPage(QWidget *owner, const QString &url);

// Folder chosen in the folder dialog, "" when cancelled. With includeFiles
// the dialog lists files too and a file may be chosen as well.
QString SelFolder(QWidget *owner, const QString &title, bool includeFiles);

// Writes to the debug output.
void Debug(const QString &s);
void Debug(int i);

// One value of the version record compiled into fileName ("FileVersion"...);
// "" for no file, no record or no such key.
QString GetVerInfo(const QString &fileName, const QString &key);

// MD5 (RFC 1321) as 32 lower-case hexadecimal digits; text is hashed as UTF-8.
QString MD5S(const QByteArray &bytes);
QString MD5S(const QString &text);

// Base64 cut into 76-character lines; every full line, the last included,
// ends in CR LF, a shorter last line does not. Empty for no input.
QByteArray EncodeBase64(const void *input, int size);
