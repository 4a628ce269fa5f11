#include "ledger/ledger_access.h"

#include "app/program_state.h"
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

bool rememberedPasswordOpens(std::string_view stored, std::string_view remembered) {
    return stored.empty() || (!remembered.empty() && passwordAccepted(stored, remembered));
}

std::string passwordPromptTitle(std::string_view ledgerName) {
    return "请输入帐本[" + std::string(ledgerName) + "]的授权密码";
}

bool askLedgerPassword(Prompts& prompts, std::string_view ledgerName, std::string_view stored,
                       std::string& answer) {
    answer = prompts.askText(passwordPromptTitle(ledgerName), true);
    if (answer.empty()) return false;
    if (passwordAccepted(stored, answer)) return true;
    prompts.showMessage("认证结果", "授权密码错误", MessageIcon::Information);
    return false;
}

Result<bool> checkLedgerAccess(ProgramState& state, Prompts& prompts) {
    auto profile = readCurrentProfile(state.ledger, state.cursor, state.currentLedgerPath);
    if (!profile) return profile.status();
    state.currentProfile = std::move(profile).value();
    const std::string& stored = state.currentProfile.password;
    if (rememberedPasswordOpens(stored, state.rememberedPassword)) return true;
    std::string answer;
    const bool accepted = askLedgerPassword(prompts, state.currentProfile.name, stored, answer);
    if (!answer.empty()) state.rememberedPassword = answer;
    return accepted;
}

}  // namespace pennywren
