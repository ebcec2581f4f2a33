#pragma once
// The file name the package is kept under in the program folder.

#include <QString>

class QUrl;

// The last path segment of url (no query), when it may name the package in
// appDir: not empty, "." or "..", no leading ".", not "Old_...", no
// backslash or control character, and not a program, module or folder of the
// installation. "" otherwise.
QString PackageFileName(const QUrl &url, const QString &appDir);
