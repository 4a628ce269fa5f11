#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pennywren {

// The built-in tags, one per line (CR LF); a line holding "+" is a category.
extern const std::string_view kExpenseTags;
extern const std::string_view kIncomeTags;

// A top-level item of the tag tree and the tags under it.
struct TagNode {
    std::string text;
    std::vector<std::string> children;
};

// Categories at the top with their tags below; tags before any category stand
// at the top themselves.
std::vector<TagNode> tagTree(std::string_view tagText);

}  // namespace pennywren
