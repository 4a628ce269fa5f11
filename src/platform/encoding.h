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

// GBK for web pages that declare gb2312: every character GBK lacks (emoji,
// rare hanzi) becomes a numeric reference such as "&#x1F600;", which browsers
// show right where they garble four-byte GB18030. Fails on invalid UTF-8.
Result<std::string> utf8ToGbkWithReferences(std::string_view utf8);

// The number of bytes the text takes in GB18030: 1 for ASCII, 2 for a GBK
// character such as a common hanzi, 4 for anything else. Invalid UTF-8 counts
// one per byte.
std::size_t gbWidth(std::string_view utf8);

}  // namespace pennywren
