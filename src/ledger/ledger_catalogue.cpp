#include "ledger/ledger_catalogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/program_state.h"
#include "app/startup.h"
#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/text_helpers.h"

namespace pennywren {

std::string ledgerFolder(const ProgramState& state) { return state.dataFolder + "/Data/"; }

Result<LedgerProfile> readLedgerProfile(const std::string& path) {
    LedgerStore store;
    if (Status connected = store.connect(path); !connected) return connected;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    return readProfile(cursor);
}

Status saveLedgerProfile(const std::string& path, const std::string& name, PasswordChange change,
                         const std::string& password) {
    std::string stored;
    if (change == PasswordChange::Set) {
        auto hashed = storedPasswordFor(password);
        if (!hashed) return hashed.status();
        stored = std::move(hashed).value();
    }
    LedgerStore store;
    if (Status connected = store.connect(path); !connected) return connected;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    if (Status opened = cursor.openTable(schema::kProfileTable); !opened) return opened;
    if (cursor.atEnd()) return Status::error("帐本 " + path + " 缺少资料记录");
    cursor.setText(schema::profile::kName, name);
    if (change != PasswordChange::Keep) cursor.setText(schema::profile::kPassword, stored);
    return cursor.update();
}

std::vector<CatalogueRow> listLedgers(const std::string& folder) {
    std::vector<CatalogueRow> rows;
    for (const std::string& path : listFilesWithExtension(folder, "*.mdb")) {
        const auto profile = readLedgerProfile(path);
        if (!profile || profile->name.empty()) continue;
        rows.push_back({profile->name, fileNamePart(path),
                        profile->password.empty() ? "未加密" : "已加密", path});
    }
    return rows;
}

Result<bool> switchLedger(ProgramState& state, const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    const auto profile = readLedgerProfile(path);
    if (!profile) return profile.status();
    const std::string& stored = profile->password;
    if (!rememberedPasswordOpens(stored, state.rememberedPassword)) {
        std::string answer;
        if (!askLedgerPassword(prompts, profile->name, stored, answer)) return false;
        state.rememberedPassword = answer;
    }

    const std::string previousFile = state.currentLedgerFile;
    const std::string previousPath = state.currentLedgerPath;
    state.currentLedgerFile = fileNamePart(path);
    state.currentLedgerPath = ledgerFolder(state) + state.currentLedgerFile;
    state.ledger.disconnect();
    if (Status opened = openCurrentLedger(state); !opened) {
        state.currentLedgerFile = previousFile;
        state.currentLedgerPath = previousPath;
        (void)openCurrentLedger(state);  // back to where the user was
        return opened;
    }
    if (Status saved = state.settings().writeSetting(setting::kLedgerFile, state.currentLedgerFile);
        !saved) {
        prompts.showMessage("提示", saved.message() + "\n下次启动时仍会打开原来的帐本。",
                            MessageIcon::Warning);
    }
    return true;
}

Result<bool> mayEditLedger(const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    const auto profile = readLedgerProfile(path);
    if (!profile) return profile.status();
    if (profile->password.empty()) return true;
    std::string answer;
    return askLedgerPassword(prompts, profile->name, profile->password, answer);
}

Result<bool> deleteLedger(const ProgramState& state, const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    if (path == state.currentLedgerPath) {
        prompts.showMessage("操作错误", "使用中的帐本无法使用!请切换到其他帐本后再删除此帐本",
                            MessageIcon::Information);
        return false;
    }
    if (!prompts.askYesNo("询问", "是否删除 " + path, MessageIcon::Information)) return false;
    auto allowed = mayEditLedger(path, prompts);
    if (!allowed || !*allowed) return allowed;
    if (std::remove(path.c_str()) != 0) {
        return Status::error("无法删除 " + path + ": " + std::strerror(errno));
    }
    return true;
}

Status reattachCurrentLedger(ProgramState& state) {
    if (!state.ledger.isConnected()) {
        if (Status connected = state.ledger.connect(state.currentLedgerPath); !connected) {
            return connected;
        }
    }
    state.ledger.bindCursor(state.cursor);
    state.ledger.bindCursor(state.frequencyCursor);
    return Status::ok();
}

}  // namespace pennywren
