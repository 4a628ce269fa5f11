#include "platform/ini_file.h"

#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// One line of the file as its bytes. Each line is decoded on its own, so a
// line that is not GB18030 (another program's text, a value cut inside a
// character) is kept byte for byte and hides nothing else.
struct Line {
    std::string bytes;                // without its line ending
    std::string ending;               // "\r\n", "\n", "\r" (a last line only) or ""
    std::optional<std::string> text;  // UTF-8, when the bytes decode
};

Line makeLine(std::string bytes, std::string ending) {
    Line line{std::move(bytes), std::move(ending), std::nullopt};
    if (auto decoded = gb18030ToUtf8(line.bytes)) line.text = std::move(decoded).value();
    return line;
}

std::vector<Line> splitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto newline = content.find('\n', start);
        if (newline == std::string::npos) {
            const bool loneCr = content.back() == '\r';
            const std::size_t end = content.size() - (loneCr ? 1 : 0);
            lines.push_back(makeLine(content.substr(start, end - start), loneCr ? "\r" : ""));
            break;
        }
        const bool crlf = newline > start && content[newline - 1] == '\r';
        const std::size_t textEnd = crlf ? newline - 1 : newline;
        lines.push_back(makeLine(content.substr(start, textEnd - start), crlf ? "\r\n" : "\n"));
        start = newline + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Whether the line opens a section: its first byte past blanks is "[", which
// no byte inside a GB18030 character can be.
bool isSectionHeader(const Line& line) {
    const auto bytes = trimmed(line.bytes);
    return !bytes.empty() && bytes.front() == '[';
}

// The section name of a header line that decodes.
std::optional<std::string_view> sectionName(const Line& line) {
    if (!isSectionHeader(line) || !line.text) return std::nullopt;
    const auto text = trimmed(*line.text);
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

bool isKeyLine(const Line& line, std::string_view key) {
    if (!line.text || isSectionHeader(line)) return false;
    const std::string_view text = *line.text;
    const auto equals = text.find('=');
    return equals != std::string_view::npos &&
           equalsIgnoringAsciiCase(trimmed(text.substr(0, equals)), key);
}

// Where the section's lines are: [first, end).
struct SectionSpan {
    std::size_t first;
    std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name || !equalsIgnoringAsciiCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !isSectionHeader(lines[end])) ++end;
        return SectionSpan{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, SectionSpan span,
                                   std::string_view key) {
    for (std::size_t i = span.first; i < span.end; ++i) {
        if (isKeyLine(lines[i], key)) return i;
    }
    return std::nullopt;
}

Result<std::vector<Line>> readLines(const std::string& path) {
    if (!fileExists(path)) return std::vector<Line>{};
    auto bytes = readWholeFile(path);
    if (!bytes) return bytes.status();
    return splitLines(*bytes);
}

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// A key the file can hold: not empty, no "=" (it would end the key) and not
// starting with "[" (the line would open a section).
bool isUsableKey(std::string_view key) {
    const auto name = trimmed(key);
    return !name.empty() && name.front() != '[' && key.find('=') == std::string_view::npos &&
           !holdsLineBreak(key);
}

Result<Line> encodedLine(const std::string& text, const std::string& ending) {
    auto bytes = utf8ToGb18030(text);
    if (!bytes) return bytes.status();
    return Line{std::move(bytes).value(), ending, text};
}

std::string valueIn(const std::vector<Line>& lines, std::string_view section, std::string_view key,
                    std::string_view fallback) {
    if (!isUsableKey(key)) return std::string(fallback);
    const auto span = findSection(lines, section);
    if (!span) return std::string(fallback);
    const auto at = findKey(lines, *span, key);
    if (!at) return std::string(fallback);
    const std::string& text = *lines[*at].text;
    return std::string(trimmed(std::string_view(text).substr(text.find('=') + 1)));
}

}  // namespace

std::string iniTextValue(std::string_view bytes, std::string_view section, std::string_view key,
                         std::string_view fallback) {
    return valueIn(splitLines(std::string(bytes)), section, key, fallback);
}

std::string readIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback) {
    const auto lines = readLines(path);
    if (!lines) return std::string(fallback);
    return valueIn(*lines, section, key, fallback);
}

Status writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value) {
    if (!isUsableKey(key)) {
        return Status::refused("设置名称不能为空, 不能含有 = 或换行, 也不能以 [ 开头: " +
                               std::string(key));
    }
    if (holdsLineBreak(section) || holdsLineBreak(value)) {
        return Status::refused("设置值不能包含换行: " + std::string(key));
    }
    auto read = readLines(path);
    if (!read) return read.status();
    std::vector<Line> lines = std::move(read).value();
    const std::string eol =
        lines.empty() || lines.front().ending.empty() || lines.front().ending == "\r"
            ? std::string("\n")
            : lines.front().ending;
    auto keyLine = encodedLine(std::string(key) + "=" + std::string(value), eol);
    if (!keyLine) return keyLine.status();
    // A new line after the file's last one needs a line break before it.
    const auto endLine = [&eol](Line& line) {
        if (line.ending.empty()) line.ending = eol;
        if (line.ending == "\r") line.ending = "\r\n";
    };

    if (const auto span = findSection(lines, section)) {
        if (const auto at = findKey(lines, *span, key)) {
            keyLine->ending = lines[*at].ending;
            lines[*at] = std::move(keyLine).value();
        } else {
            // After the section's last non-blank line, so blank separators stay put.
            std::size_t insertAt = span->end;
            while (insertAt > span->first && trimmed(lines[insertAt - 1].bytes).empty()) {
                --insertAt;
            }
            if (insertAt > 0) endLine(lines[insertAt - 1]);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                         std::move(keyLine).value());
        }
    } else {
        auto header = encodedLine("[" + std::string(section) + "]", eol);
        if (!header) return header.status();
        if (!lines.empty()) endLine(lines.back());
        lines.push_back(std::move(header).value());
        lines.push_back(std::move(keyLine).value());
    }

    std::string content;
    for (const auto& line : lines) content += line.bytes + line.ending;
    return writeFileAtomically(path, content);
}

}  // namespace pennywren
