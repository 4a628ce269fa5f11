#include "platform/ini_file.h"

#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace pennywren {

namespace {

struct Line {
    std::string text;    // without its line ending
    std::string ending;  // "\r\n", "\n" or empty for a last line without one
};

std::vector<Line> splitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto newline = content.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        const bool crlf = newline > start && content[newline - 1] == '\r';
        const std::size_t textEnd = crlf ? newline - 1 : newline;
        lines.push_back({content.substr(start, textEnd - start), crlf ? "\r\n" : "\n"});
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

// The section name when the line is a section header.
std::optional<std::string_view> sectionName(std::string_view line) {
    const auto text = trimmed(line);
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

bool isKeyLine(std::string_view line, std::string_view key) {
    const auto equals = line.find('=');
    return equals != std::string_view::npos &&
           equalsIgnoringAsciiCase(trimmed(line.substr(0, equals)), key);
}

// Where the section's lines are: [first, end). nullopt when it is absent.
struct SectionSpan {
    std::size_t first;
    std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !equalsIgnoringAsciiCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionName(lines[end].text)) ++end;
        return SectionSpan{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, SectionSpan span,
                                   std::string_view key) {
    for (std::size_t i = span.first; i < span.end; ++i) {
        if (isKeyLine(lines[i].text, key)) return i;
    }
    return std::nullopt;
}

Result<std::vector<Line>> readLines(const std::string& path) {
    if (!fileExists(path)) return std::vector<Line>{};
    auto bytes = readWholeFile(path);
    if (!bytes) return bytes.status();
    auto text = gb18030ToUtf8(*bytes);
    if (!text) return Status::error("设置文件 " + path + " 无法读取: " + text.status().message());
    return splitLines(*text);
}

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

std::string readIniValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback) {
    const auto lines = readLines(path);
    if (!lines) return std::string(fallback);
    const auto span = findSection(*lines, section);
    if (!span) return std::string(fallback);
    const auto at = findKey(*lines, *span, key);
    if (!at) return std::string(fallback);
    const std::string& line = (*lines)[*at].text;
    return std::string(trimmed(std::string_view(line).substr(line.find('=') + 1)));
}

Status writeIniValue(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) {
        return Status::error("设置值不能包含换行: " + std::string(key));
    }
    auto read = readLines(path);
    if (!read) return read.status();
    std::vector<Line> lines = std::move(read).value();
    const std::string eol =
        lines.empty() || lines.front().ending.empty() ? std::string("\n") : lines.front().ending;
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    if (const auto span = findSection(lines, section)) {
        if (const auto at = findKey(lines, *span, key)) {
            lines[*at].text = keyLine;
        } else {
            // After the section's last non-blank line, so blank separators stay put.
            std::size_t insertAt = span->end;
            while (insertAt > span->first && trimmed(lines[insertAt - 1].text).empty()) --insertAt;
            if (insertAt > 0 && lines[insertAt - 1].ending.empty())
                lines[insertAt - 1].ending = eol;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), {keyLine, eol});
        }
    } else {
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = eol;
        lines.push_back({"[" + std::string(section) + "]", eol});
        lines.push_back({keyLine, eol});
    }

    std::string content;
    for (const auto& line : lines) content += line.text + line.ending;
    const auto encoded = utf8ToGb18030(content);
    if (!encoded) return encoded.status();
    return writeFileAtomically(path, *encoded);
}

}  // namespace pennywren
