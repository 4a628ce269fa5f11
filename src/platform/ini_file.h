#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// INI text files in GB18030: "[section]" lines, then "key=value" lines.
// Section and key names match regardless of ASCII letter case, and blanks
// around keys and values do not count, as with the Windows profile functions.

// The value of the key, or the fallback when the file, the section or the key
// is missing or the file cannot be read. Never creates the file.
std::string readIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback);

// The same from INI text held in memory (a fetched file), never written anywhere.
std::string iniTextValue(std::string_view bytes, std::string_view section, std::string_view key,
                         std::string_view fallback);

// Stores the value: replaces the key's line, or adds it to the section, or
// adds the section to the file, or creates the file. Every other line stays
// as it was. The file is replaced whole, never written in place.
Status writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace pennywren
