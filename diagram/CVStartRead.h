#pragma once
// The map named on the command line, read from the moment the program
// starts: its file is checked and its records kept (TCVParsedMapCache) on a
// thread of its own while the application and the main window are made.
// Its titles are measured once the editor has set up the faces they use.

#include <QString>

#include <future>

namespace CVStartRead {

// From the module's start, before the application object exists: the
// program's first argument, when it names a file.
void Begin(int argc, char **argv);
// The same for fileName (a start the program did not prepare); a read begun
// for another file ends first.
void Begin(const QString &fileName);
// The read begun for fileName, handed over once: its result is the check's
// (true: the records are kept). Titles are measured from now on. Invalid
// when no read was begun for that file.
std::future<bool> Adopt(const QString &fileName);
// A read no one adopted ends: its titles are not measured (at the module's
// end, and in any case when the application object goes, even when the
// editor never started).
void Abandon();

} // namespace CVStartRead
