#pragma once
// File names the document commands make: the name proposed for a new map,
// the name and format of an exported image, and the form in which two
// paths are compared to find the window that shows a file.
#include <QByteArray>
#include <QString>

namespace DiagramFileNames {

// The first topic's text made a file name: "/", NUL and control characters
// dropped, cut at a character boundary to at most 251 UTF-8 bytes, ".cv"
// added. Empty when no character is left.
QString ProposedMapName(const QString &FirstDocName);

// The exported image's file name and its format ("png", "jpeg", "bmp")
// for the name the user typed and the filter entry chosen (0: PNG, 1: JPEG,
// 2: BMP): a typed suffix png, jpg, jpeg or bmp (any case) decides;
// otherwise the entry's suffix is added.
QString ImageFileName(const QString &Typed, int FilterEntry, QByteArray *Format);

// The canonical absolute path of an existing file or folder (links
// resolved, "." and ".." gone); for a missing one its clean absolute path.
// Paths are compared exactly: on Linux "A.cv" and "a.cv" are two files.
QString ComparablePath(const QString &Path);

// The folder of File where a save may propose to put a map: empty for no
// file, for a file of the installation (the samples) and for a folder that
// cannot be written.
QString SaveFolderFor(const QString &File);

// The user's documents folder (XDG), the home folder when there is none.
QString DocumentsFolder();

} // namespace DiagramFileNames
