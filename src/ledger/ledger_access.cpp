#include "ledger/ledger_access.h"

#include "ledger/text_helpers.h"
#include "platform/password_hash.h"

namespace pennywren {

Result<std::string> storedPasswordFor(std::string_view typed) {
    if (typed.empty()) return std::string();
    return hashPassword(lowerCase(typed));
}

bool passwordAccepted(std::string_view stored, std::string_view typed) {
    return stored.empty() || verifyPassword(stored, lowerCase(typed));
}

std::string passwordPromptTitle(std::string_view ledgerName) {
    return "请输入帐本[" + std::string(ledgerName) + "]的授权密码";
}

bool askLedgerPassword(Prompts& prompts, std::string_view ledgerName, std::string_view stored,
                       std::string& answer) {
    answer = prompts.askText(passwordPromptTitle(ledgerName), true);
    if (answer.empty()) return false;
    if (passwordAccepted(stored, answer)) return true;
    prompts.showMessage("认证结果", kWrongLedgerPassword, MessageIcon::Information);
    return false;
}

}  // namespace pennywren
