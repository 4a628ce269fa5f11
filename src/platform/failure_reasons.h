#pragma once

#include <string>

namespace pennywren {

// Why something failed, in words for the user that say what to do. The words
// of the library underneath are kept, after "技术信息:", only where they tell
// more than the reason does.

// A failed system call, from its errno.
std::string systemReason(int error);

// A failed SQLite call, from its extended result code, the errno of the
// system call behind it (0 when none) and SQLite's own message.
std::string sqliteReason(int code, int systemError, const std::string& detail);

// A failed libcurl transfer, from its code, the HTTP status the server gave
// (0 when none) and libcurl's own message.
std::string networkReason(int code, long httpStatus, const std::string& detail);

}  // namespace pennywren
