/*
 * Byte-based text and path helpers: finding, replacing and splitting text, padding measured with
 * gbWidth, cutting UTF-8 text to a count of characters, and listing a folder's files by extension.
 */
#include "ledger/text_helpers.h"

#include <algorithm>
#include <filesystem>

#include "platform/ascii_case.h"
#include "platform/encoding.h"

namespace pennywren {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Byte length of the UTF-8 character starting at the given position.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes below 0xC0 (ASCII or stray continuation bytes) count as one byte; the minimum
    // keeps a character cut off at the end of the text from reaching past it.
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

}  // namespace

std::string textBefore(std::string_view text, std::string_view separator) {
    const auto at = text.find(separator);
    // An empty separator is found at position 0, so it is ruled out separately and yields empty
    // text.
    if (separator.empty() || at == std::string_view::npos) return {};
    return std::string(text.substr(0, at));
}

std::string textAfter(std::string_view text, std::string_view separator) {
    const auto at = text.find(separator);
    if (!separator.empty() && at != std::string_view::npos) {
        return std::string(text.substr(at + separator.size()));
    }
    // When the separator is missing, whole characters are dropped from the front until their
    // gbWidth reaches the separator's, so no character is split even if slightly more is dropped.
    std::size_t dropped = 0;
    std::size_t cut = 0;
    const std::size_t width = gbWidth(separator);
    while (cut < text.size() && dropped < width) {
        const std::size_t length = characterLength(text, cut);
        dropped += gbWidth(text.substr(cut, length));
        cut += length;
    }
    return std::string(text.substr(cut));
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<std::string> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The `<=` lets the last piece be read when no separator follows it; "a,,b," gives a and b,
    // and start finally passes the end at size + 1.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string padRight(std::string_view text, std::size_t width) {
    const std::size_t current = gbWidth(text);
    std::string padded(text);
    if (current < width) padded.append(width - current, ' ');
    return padded;
}

std::string fileNamePart(std::string_view path) {
    const auto at = std::find_if(path.rbegin(), path.rend(), isSeparator);
    // The distance from the end to the last separator is the name's length: with no separator the
    // whole path is returned, and a trailing separator gives empty text.
    return std::string(path.substr(path.size() - static_cast<std::size_t>(at - path.rbegin())));
}

std::string stripExtension(std::string_view fileName) {
    const auto at = fileName.rfind('.');
    return std::string(at == std::string_view::npos ? fileName : fileName.substr(0, at));
}

std::string extensionOf(std::string_view fileName) {
    const auto at = fileName.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(fileName.substr(at + 1));
}

std::string withBackslash(std::string_view folder) {
    std::string path(folder);
    if (path.empty() || !isSeparator(path.back())) path += '/';
    return path;
}

std::vector<std::string> listFilesWithExtension(std::string_view folder, std::string_view pattern) {
    // Skips the leading two characters ("*.") and lowercases the rest, so "*.TXT" wants "txt".
    const std::string wanted = lowerCase(pattern.substr(std::min<std::size_t>(2, pattern.size())));
    const bool anyExtension = pattern == "*.*";
    const std::string base = withBackslash(folder);
    std::vector<std::string> paths;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        const std::string extension = lowerCase(extensionOf(name));
        if (anyExtension ? !extension.empty() : extension == wanted) paths.push_back(base + name);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string beginningOf(std::string_view text, std::size_t characters) {
    std::string line;
    std::size_t seen = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a character. The ellipsis is added only on reaching
        // a character beyond the limit: with 3, "abcd" gives "abc…" while "abc" stays "abc".
        const bool startsCharacter = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (startsCharacter && seen++ == characters) return line + "…";
        line += c == '\n' || c == '\r' ? ' ' : c;
    }
    return line;
}

}  // namespace pennywren
