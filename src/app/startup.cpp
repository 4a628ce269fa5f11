#include "app/startup.h"

#include "ledger/templates.h"
#include "platform/files.h"

namespace pennywren {

Status prepareDataFolders(ProgramState& state, const Environment& env) {
    state.settingsFilePath = chooseSettingsFile(env);
    state.currentLedgerFile = state.settings().readSetting(setting::kLedgerFile);

    auto root = chooseDataRoot(env);
    if (!root) return root.status();
    state.dataRoot = *root;
    state.dataFolder = state.dataRoot + state.productName;

    if (state.currentLedgerFile.empty()) state.currentLedgerFile = kDefaultLedgerFile;
    state.currentLedgerPath = state.dataFolder + "/Data/" + state.currentLedgerFile;
    return makeFolders(state.dataFolder + "/Data");
}

Status openCurrentLedger(ProgramState& state) {
    const std::string& path = state.currentLedgerPath;
    if (!fileExists(path)) {
        if (Status written = writeLedgerTemplate(path); !written) {
            return Status::error("无法创建帐本文件 " + path + ": " + written.message());
        }
    }
    auto profile = readCurrentProfile(state.ledger, state.cursor, path);
    if (!profile) {
        state.ledger.disconnect();
        return profile.status();
    }
    state.currentProfile = std::move(profile).value();
    state.ledger.bindCursor(state.frequencyCursor);
    return Status::ok();
}

std::string titleText(const ProgramState& state) {
    std::string title = state.productName + " v" + state.version + " - " + state.currentLedgerPath;
    if (!state.currentProfile.name.empty()) title += " - [" + state.currentProfile.name + "]";
    return title;
}

}  // namespace pennywren
