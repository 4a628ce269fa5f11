/*
 * Builds the ledger list for the catalogue and carries out its actions. Each ".mdb" file gives one
 * row, whose name, protection and any problem come from its profile. Old-format rows then replace
 * rows with the same path. Switching, the password gate before edits, and deletion all take a path
 * from these rows. Deletion refuses the current ledger, then asks for confirmation and the
 * password, in that order.
 */
#include "ledger/ledger_catalogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "ledger/ledger_access.h"
#include "ledger/text_helpers.h"
#include "platform/failure_reasons.h"
#include "platform/files.h"

namespace pennywren {

std::vector<CatalogueRow> listLedgers(const std::string& folder) {
    std::vector<CatalogueRow> rows;
    for (const std::string& path : listFilesWithExtension(folder, "*.mdb")) {
        const auto profile = readLedgerProfile(path);
        const std::string fileName = fileNamePart(path);
        // An unreadable file still gets a row, marked "无法打开", so it stays visible with its reason.
        if (!profile) {
            rows.push_back(
                {fileName, fileName, "无法打开", path, catalogueProblem(profile.status(), path)});
            continue;
        }
        rows.push_back({profile->name.empty() ? fileName : profile->name, fileName,
                        profile->password.empty() ? "未加密" : "已加密", path, ""});
    }
    return rows;
}

std::vector<CatalogueRow> withOldLedgers(std::vector<CatalogueRow> ledgers,
                                         std::vector<CatalogueRow> old) {
    // Example: ledgers [a, b] and old [b'] give [a, b']: an old row replaces a row with the same
    // path and moves to the end.
    std::erase_if(ledgers, [&old](const CatalogueRow& row) {
        return std::any_of(old.begin(), old.end(),
                           [&row](const CatalogueRow& other) { return other.path == row.path; });
    });
    for (CatalogueRow& row : old) ledgers.push_back(std::move(row));
    return ledgers;
}

std::string catalogueProblem(const Status& failure, const std::string& path) {
    std::string text = failure.message();
    const std::string fileName = fileNamePart(path);
    // Example: "cannot open /d/x.mdb" with path "/d/x.mdb" becomes "cannot open x.mdb". Advancing
    // past the inserted name keeps a name that contains the path from being replaced again.
    for (auto at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), fileName);
        at += fileName.size();
    }
    return text;
}

Result<bool> switchLedger(CurrentLedger& ledger, const Settings& settings, const std::string& path,
                          Prompts& prompts) {
    auto switched = ledger.switchTo(path, prompts);
    // A failure or a refused switch is passed on as it is. The setting is written only after a
    // switch succeeded, and failing to write it only warns.
    if (!switched || !*switched) return switched;
    if (Status saved = settings.writeSetting(setting::kLedgerFile, ledger.fileName()); !saved) {
        prompts.showMessage("提示", saved.message() + "\n下次启动时仍会打开原来的帐本。",
                            MessageIcon::Warning);
    }
    return true;
}

Result<bool> mayEditLedger(const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    const auto profile = readLedgerProfile(path);
    if (!profile) return profile.status();
    // Without a password, editing goes on without asking.
    if (profile->password.empty()) return true;
    std::string answer;
    return askLedgerPassword(prompts, profile->name, profile->password, answer);
}

Result<bool> deleteLedger(const CurrentLedger& ledger, const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    // The current ledger is refused before the user is asked anything.
    if (path == ledger.path()) {
        prompts.showMessage("操作错误", "使用中的帐本无法使用!请切换到其他帐本后再删除此帐本",
                            MessageIcon::Information);
        return false;
    }
    if (!prompts.askYesNo("询问", "是否删除 " + path, MessageIcon::Information)) return false;
    auto allowed = mayEditLedger(path, prompts);
    if (!allowed || !*allowed) return allowed;
    // The reason comes from errno, which std::remove sets on failure.
    if (std::remove(path.c_str()) != 0) {
        return Status::ioError("无法删除 " + path + ": " + systemReason(errno));
    }
    // A journal left without its ledger would be rolled into the next file of that name.
    if (Status removed = removeFileIfPresent(path + "-journal"); !removed) return removed;
    return true;
}

}  // namespace pennywren
