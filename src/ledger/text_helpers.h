#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pennywren {

// The text before the first separator; empty when the separator is absent or
// starts the text.
std::string textBefore(std::string_view text, std::string_view separator);
// The text after the first separator. When the separator is absent, the text
// without as many leading bytes (in GB18030) as the separator is long.
std::string textAfter(std::string_view text, std::string_view separator);
// The text with A-Z turned into a-z; every other character stays.
std::string lowerCase(std::string_view text);
// The text with its first occurrence of `from` replaced by `to`.
std::string replaceFirst(std::string text, std::string_view from, std::string_view to);
// The text with every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
// The pieces of the text between separators, empty pieces left out.
std::vector<std::string> nonEmptyPieces(std::string_view text, char separator);
// The first characters of UTF-8 text on one line (line breaks as blanks),
// with "…" after them when the text goes on.
std::string beginningOf(std::string_view text, std::size_t characters);
// The text followed by blanks up to the width, counted in GB18030 bytes.
std::string padRight(std::string_view text, std::size_t width);

// Path helpers; they cut at "/" and at "\" alike.
std::string fileNamePart(std::string_view path);
// The text before the last "."; the whole text when it has none.
std::string stripExtension(std::string_view fileName);
// The text after the last "."; empty when it has none.
std::string extensionOf(std::string_view fileName);
// The folder path with one separator appended unless it already ends in one.
std::string withBackslash(std::string_view folder);
// Full paths of the files directly in the folder whose extension matches the
// pattern "*.ext" regardless of letter case ("*.*": every file with an
// extension), sorted by name. A missing folder yields none.
std::vector<std::string> listFilesWithExtension(std::string_view folder, std::string_view pattern);

}  // namespace pennywren
