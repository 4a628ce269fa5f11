#pragma once

#include <string>
#include <string_view>

#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

// A password in the form that is hashed and compared: case-folded, so letter
// case never counts, for any letter (caseFolded).
std::string foldedPassword(std::string_view typed);
// The form hashes made before every letter was folded were made from: only
// A-Z lowered. Differs from foldedPassword only for other letters with a case.
std::string asciiFoldedPassword(std::string_view typed);

// A ledger stores the hash of its folded password, so letter case never
// counts and the password itself is kept nowhere. Empty: no password.
Result<std::string> storedPasswordFor(std::string_view typed);
// Whether the typed password opens a ledger whose stored password is given:
// its folded form gives the hash, or, for a hash made before, its A-Z form.
bool passwordAccepted(std::string_view stored, std::string_view typed);

// "请输入帐本[<name>]的授权密码"
std::string passwordPromptTitle(std::string_view ledgerName);
// What a wrong ledger password is told, with what to do next.
inline constexpr const char* kWrongLedgerPassword =
    "授权密码错误, 帐本没有打开。\n请重新输入 (不区分大小写); 忘记了密码时, "
    "可以在快速菜单的\"帐户管理\"中打开另一个帐本。";
// Asks for the ledger's password; true when the answer opens the ledger. A
// wrong answer is reported, a cancelled prompt is not. `answer` receives what
// was typed.
bool askLedgerPassword(Prompts& prompts, std::string_view ledgerName, std::string_view stored,
                       std::string& answer);

}  // namespace pennywren
