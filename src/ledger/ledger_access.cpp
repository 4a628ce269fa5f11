/*
 * Turns typed ledger passwords into stored hashes and checks typed passwords against them. Both
 * steps hash a case-folded form. The check falls back to an A-Z-only lowered form for hashes made
 * that way. askLedgerPassword wraps the check in a prompt.
 */
#include "ledger/ledger_access.h"

#include "ledger/text_helpers.h"
#include "platform/case_fold.h"
#include "platform/password_hash.h"
#include "platform/sealed_text.h"

namespace pennywren {

std::string foldedPassword(std::string_view typed) { return caseFolded(typed); }

std::string asciiFoldedPassword(std::string_view typed) { return lowerCase(typed); }

Result<std::string> storedPasswordFor(std::string_view typed) {
    // Empty stays empty, which passwordAccepted reads as "no password": any typed text opens.
    if (typed.empty()) return std::string();
    std::string folded = foldedPassword(typed);
    auto hash = hashPassword(folded);
    wipeSecret(folded);
    return hash;
}

bool passwordAccepted(std::string_view stored, std::string_view typed) {
    if (stored.empty()) return true;
    std::string folded = foldedPassword(typed);
    std::string asciiFolded = asciiFoldedPassword(typed);
    const bool accepted = verifyPassword(stored, folded) ||
                          (asciiFolded != folded && verifyPassword(stored, asciiFolded));
    wipeSecret(folded);
    wipeSecret(asciiFolded);
    return accepted;
}

std::string passwordPromptTitle(std::string_view ledgerName) {
    return "请输入帐本[" + std::string(ledgerName) + "]的授权密码";
}

bool askLedgerPassword(Prompts& prompts, std::string_view ledgerName, std::string_view stored,
                       std::string& answer) {
    answer = prompts.askText(passwordPromptTitle(ledgerName), true);
    // An empty answer counts as cancelling and is not reported as wrong.
    if (answer.empty()) return false;
    if (passwordAccepted(stored, answer)) return true;
    prompts.showMessage("认证结果", kWrongLedgerPassword, MessageIcon::Information);
    return false;
}

}  // namespace pennywren
