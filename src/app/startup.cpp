#include "app/startup.h"

#include "app/appearance.h"
#include "app/autostart.h"
#include "app/backups.h"
#include "ledger/ledger_editor.h"
#include "platform/files.h"
#include "sharing/syncthing_config.h"

namespace pennywren {

Status prepareDataFolders(ProgramState& state, const Environment& env) {
    state.settingsFilePath = chooseSettingsFile(env);
    auto root = chooseDataRoot(env);
    if (!root) return root.status();
    state.dataRoot = *root;
    state.dataFolder = state.dataRoot + state.productName;
    state.autostartEntry = autostartEntryPath(env);
    state.autostartDataRoot = autostartDataRoot(state.dataRoot, env);
    state.updateHandOver = specialFolder(10, env) + "Tarnwell.txt";
    state.userHome = env.home;
    state.syncthingConfigs = syncthingConfigFiles(env.home, env.xdgStateHome, env.xdgConfigHome);
    if (Status made = makeFolders(state.ledgerFolder()); !made) return made;
    // Every folder the program writes files into by renaming, the diary's and
    // the autostart entry's too.
    const std::string autostartFolder =
        state.autostartEntry.substr(0, state.autostartEntry.rfind('/') + 1);
    for (const std::string& folder :
         {state.dataRoot, state.dataFolder, htmlFolderOf(state.dataFolder), specialFolder(10, env),
          autostartFolder}) {
        removeStaleTemporaryFiles(folder);
    }
    // Backups and restores copy into these two.
    for (const std::string& folder : {state.ledgerFolder(), backupFolderOf(state.dataFolder)}) {
        removeUnfinishedBackups(folder);
    }
    return Status::ok();
}

std::string startLedgerPath(const ProgramState& state, std::string* notice) {
    std::string fileName = state.settings().readSetting(setting::kLedgerFile);
    if (fileName.empty()) {
        fileName = kDefaultLedgerFile;
    } else if (Status plain = checkLedgerFileName(fileName); !plain) {
        if (notice) {
            *notice = "设置中的帐本文件名 \"" + fileName + "\" 不在帐本目录中, 已改为打开 " +
                      kDefaultLedgerFile + "。\n" + plain.message();
        }
        fileName = kDefaultLedgerFile;
    }
    return state.ledgerFolder() + fileName;
}

StartLedger openStartLedger(ProgramState& state) {
    StartLedger start;
    const std::string path = startLedgerPath(state, &start.notice);
    // Every write stamps this computer's id, also those made before a shared
    // ledger's sharing starts (the bin's expiry at the open). None is made
    // here: a program that never shares never gets one.
    state.ledger.setComputerId(state.settings().readSetting(setting::kComputerId));
    start.opened =
        state.ledger.open(state.ledgerFolder(), path.substr(state.ledgerFolder().size()));
    if (const auto rotation = takeRotationFailure(state.settings())) {
        if (!start.notice.empty()) start.notice += "\n\n";
        start.notice += "上次退出时没有删除七天前的备份:\n" + *rotation;
    }
    return start;
}

std::string titleText(const ProgramState& state) {
    std::string title = state.productName + " v" + state.version + " - " + state.ledger.path();
    if (!state.ledger.isOpen()) return title + " (未打开)";
    if (!state.ledger.profile().name.empty()) title += " - [" + state.ledger.profile().name + "]";
    return title;
}

}  // namespace pennywren
