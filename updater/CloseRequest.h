#pragma once
// How the updater asks a running Corvanta to close as a user would, with its
// usual questions for each changed map: a local socket per process, reachable
// by its own user only. The updater writes CloseRequestAsk; Corvanta answers
// CloseRequestClosing when its main window closed (the process then ends) or
// CloseRequestRefused when the user kept it open.

#include <QByteArray>
#include <QString>

namespace CVCloseRequest {

inline constexpr char Ask[] = "close\n";
inline constexpr char Closing[] = "closing\n";
inline constexpr char Refused[] = "refused\n";

// The server name of the Corvanta process pid: a socket in the user's own
// runtime folder.
QString ServerName(qint64 pid);

} // namespace CVCloseRequest
