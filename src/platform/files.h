#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

bool fileExists(const std::string& path);
// Creates the folder and its parents when missing.
Status makeFolders(const std::string& path);
Result<std::string> readWholeFile(const std::string& path);
// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, so a crash never leaves half a file.
Status writeFileAtomically(const std::string& path, std::string_view bytes);
// Writes bytes to a new file; refuses when the path already exists.
Status createFileWith(const std::string& path, std::string_view bytes);

}  // namespace pennywren
