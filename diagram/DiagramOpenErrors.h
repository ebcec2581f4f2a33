#pragma once
// What the user reads when a map cannot be opened: the message names the
// file, says in Chinese what went wrong and what can be done; the reader's
// technical detail (a parser's own words) goes to the log only.
#include "CVError.h"

#include <exception>

namespace DiagramOpenErrors {

// The error to show for a failure to open or import path. The editor's
// own fixed messages (the validity message, which names the file, and the
// archive readers' messages) pass unchanged.
CVError Readable(const QString &path, const std::exception &failure);

} // namespace DiagramOpenErrors
