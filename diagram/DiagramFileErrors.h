#pragma once
// What the user reads when a map cannot be opened or saved: the message
// names the file, says in Chinese what went wrong and what can be done; the
// technical detail (a parser's or the system's own words) goes to the log
// only.
#include "CVError.h"

#include <exception>
#include <optional>

namespace DiagramFileErrors {

// The error to show for a failure to open or import path. The editor's
// own fixed messages (the validity message, which names the file, and the
// archive readers' messages) pass unchanged. A file past what the program
// reads (too many sheets or topics, too deep, too large) is whole: its
// message gives the limit and does not blame the file.
CVError OpenFailed(const QString &path, const std::exception &failure);

// For the map of another program (FreeMind, XMind, ConceptDraw MINDMAP,
// MindManager) given to the open command, told by its content: the error
// saying it is brought in with the import command of its kind. Nothing for
// any other file, a broken own map included.
std::optional<CVError> ImportInstead(const QString &path);

// The error to show for a failure to save path: "无法保存文件 [ path ]：",
// the cause as far as it can be told, and what to do.
CVError SaveFailed(const QString &path, const std::exception &failure);

} // namespace DiagramFileErrors
