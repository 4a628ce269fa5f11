#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace pennywren {

// What a window held, typed and not saved, when the program had to end
// without asking (the session ended it): kept so the next start can offer it
// back. A kind ("记录", "日记") and named texts, each kept exactly.
struct Draft {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;

    void set(std::string name, std::string value) {
        fields.emplace_back(std::move(name), std::move(value));
    }
    // The field's text; empty when the draft has none of that name.
    std::string field(std::string_view name) const;
};

// Writes the drafts as one UTF-8 text file (sections of "name=value" lines,
// each text with its line breaks and outer blanks escaped), or removes the
// file when there are none. UTF-8, unlike GB18030 in this C library, holds
// every character a user can type, private-use ones included.
Status writeDrafts(const std::string& path, const std::vector<Draft>& drafts);
// The drafts of the file; none when there is no file.
Result<std::vector<Draft>> readDrafts(const std::string& path);

}  // namespace pennywren
