#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pennywren {

// The text of a statement joined from its pieces, so that table names come
// from ledger_schema.h: sqlText({"SELECT count(*) FROM ", schema::kEntryTable}).
inline std::string sqlText(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

}  // namespace pennywren
