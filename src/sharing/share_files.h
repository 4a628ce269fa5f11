#pragma once

#include <cstddef>
#include <string>

#include "platform/status.h"

namespace pennywren {

// Anyone who can write into the shared folder may put a link, a FIFO, a device
// or a folder where a file is expected. What the program reads there it opens
// only as a regular file, never through a link (the last part of the path),
// without waiting on a FIFO, and never reads more than it bounds.

// A descriptor of the regular file at the path, to be closed by the caller.
// NotFound when nothing is there; Refused, naming it, for a link or anything
// that is no regular file.
Result<int> openShareFile(const std::string& path);

// The whole file, at most maxBytes; Refused when it is larger.
Result<std::string> readShareFile(const std::string& path, std::size_t maxBytes);

// Whether the path is a folder itself, not a link to one.
bool isPlainFolder(const std::string& path);

}  // namespace pennywren
