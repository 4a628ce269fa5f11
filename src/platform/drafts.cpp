/*
 * Saves unsaved window drafts as an INI-like text and reads them back. Each draft becomes a
 * "[草稿N]" header, a kind line and one "name=value" line per field, with values escaped so each
 * stays on one line. readDrafts walks the text line by line, starting a new draft at every line
 * that begins with "[" and attaching the lines after it to that draft, so escaped and unescaped
 * must stay exact inverses.
 */
#include "platform/drafts.h"

#include "platform/files.h"

namespace pennywren {

namespace {

// The kind is written under this field name, and on reading any field of this name is taken as the
// kind, so a draft field so named would come back as the kind.
constexpr std::string_view kKindField = "种类";

// One line per value: line breaks and backslashes escaped, and blanks at the
// ends too, since a reader of such files may trim them.
std::string escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only the first and last characters count as ends: "  a " is written as "\s a\s", the
        // inner blank left as it is.
        const bool atEnd = i == 0 || i + 1 == text.size();
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && atEnd) {
            out += "\\s";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            default:
                // This covers "\\" back to one backslash, and any unknown escape also yields the
                // character after the backslash.
                out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string Draft::field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        // With duplicate names the first field wins.
        if (key == name) return value;
    }
    return {};
}

Status writeDrafts(const std::string& path, const std::vector<Draft>& drafts) {
    // With no drafts the file is removed, so a later readDrafts finds none.
    if (drafts.empty()) return removeFileIfPresent(path);
    std::string text;
    for (std::size_t i = 0; i < drafts.size(); ++i) {
        // The number is only for people reading the file; the reader looks just at the leading
        // "[".
        text += "[草稿" + std::to_string(i + 1) + "]\r\n";
        text += std::string(kKindField) + "=" + escaped(drafts[i].kind) + "\r\n";
        for (const auto& [name, value] : drafts[i].fields) {
            text += name + "=" + escaped(value) + "\r\n";
        }
    }
    return writeFileAtomically(path, text);
}

Result<std::vector<Draft>> readDrafts(const std::string& path) {
    if (!fileExists(path)) return std::vector<Draft>{};
    const auto text = readWholeFile(path);
    if (!text) return text.status();
    std::vector<Draft> drafts;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string_view line(text->data() + start, end - start);
        start = end + 1;
        // Both CRLF and LF line ends are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            drafts.emplace_back();
            continue;
        }
        const auto equals = line.find('=');
        // Lines before the first header or without "=" are skipped; the first "=" splits the line,
        // so a value may contain "=".
        if (drafts.empty() || equals == std::string_view::npos) continue;
        const std::string name(line.substr(0, equals));
        std::string value = unescaped(line.substr(equals + 1));
        if (name == kKindField) {
            drafts.back().kind = std::move(value);
        } else {
            drafts.back().set(name, std::move(value));
        }
    }
    return drafts;
}

}  // namespace pennywren
