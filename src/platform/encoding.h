#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// Text is UTF-8 inside the program; text files are GB18030, which equals GBK
// for every GBK character and also holds every other one.
Result<std::string> utf8ToGb18030(std::string_view utf8);
Result<std::string> gb18030ToUtf8(std::string_view bytes);

// The number of bytes the text takes in GB18030: 1 for ASCII, 2 for a GBK
// character such as a common hanzi, 4 for anything else. Invalid UTF-8 counts
// one per byte.
std::size_t gbWidth(std::string_view utf8);

}  // namespace pennywren
