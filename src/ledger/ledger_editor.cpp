/*
 * Validates and saves what the create-or-edit ledger dialog holds. The checks run in a fixed
 * order: empty fields, password mismatch, file name, existing file, template, profile. Each
 * failure shows a message and returns an outcome telling the dialog which field to focus or
 * whether to stay open. Creating writes the template file first and then saves the name and
 * password into it. If that save fails, the new file is deleted again.
 */
#include "ledger/ledger_editor.h"

#include <algorithm>
#include <cstdio>

#include "ledger/ledger_catalogue.h"
#include "ledger/templates.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// Path separators, characters other desktops refuse in file names, and controls.
bool isForbiddenInFileName(unsigned char c) {
    // Bytes from 0x80 upward are allowed, since the check works on unsigned char, so multibyte
    // UTF-8 names pass.
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string ledgerEditorCaption(LedgerEditorMode mode) {
    return mode == LedgerEditorMode::Create ? "新建帐本" : "编辑帐本";
}

NewLedgerNames firstFreeLedgerNames(const std::string& folder) {
    // The folder is joined without a separator, so it has to end with one. Example: with 收支帐目1.mdb
    // and 收支帐目2.mdb present, 收支帐目3 is returned.
    for (int i = 1; i <= 100; ++i) {
        const std::string stem = "收支帐目" + std::to_string(i);
        if (!fileExists(folder + stem + ".mdb")) return {stem + ".mdb", stem};
    }
    return {"收支帐目.mdb", "收支帐目"};
}

Status checkLedgerFileName(const std::string& name) {
    // Without separators a name cannot leave the folder; "." and ".." alone name folders.
    const bool forbidden = name.empty() || name == "." || name == ".." ||
                           std::any_of(name.begin(), name.end(), [](char c) {
                               return isForbiddenInFileName(static_cast<unsigned char>(c));
                           });
    if (forbidden) {
        return Status::refused(
            "数据库名称只能是一个文件名, 不能是 . 或 .., 也不能含有以下字符: / \\ : * ? \" < > |");
    }
    return Status::ok();
}

Result<std::string> ledgerFileNameFrom(const std::string& typed) {
    if (Status plain = checkLedgerFileName(typed); !plain) return plain;
    // Example: "家用" becomes "家用.mdb", while "a.db" and "a." are kept as typed.
    return typed.find('.') == std::string::npos ? typed + ".mdb" : typed;
}

LedgerEditorOutcome saveLedgerEditor(LedgerEditorMode mode, const std::string& folder,
                                     const std::string& editedPath, const LedgerEditorInput& input,
                                     Prompts& prompts) {
    // The file name only counts when creating.
    if (input.ledgerName.empty() || (mode == LedgerEditorMode::Create && input.fileName.empty())) {
        prompts.showMessage("提示", "内容不可为空", MessageIcon::Information);
        return LedgerEditorOutcome::StayOpen;
    }
    // Compared before any file is made, so a mismatch leaves nothing on disk.
    if (input.password != input.passwordAgain) {
        prompts.showMessage("提示", kPasswordsDiffer, MessageIcon::Information);
        return LedgerEditorOutcome::FocusPasswordAgain;
    }

    std::string target = editedPath;
    if (mode == LedgerEditorMode::Create) {
        const auto fileName = ledgerFileNameFrom(input.fileName);
        if (!fileName) {
            prompts.showMessage("提示", fileName.status().message(), MessageIcon::Information);
            return LedgerEditorOutcome::FocusFileName;
        }
        target = folder + *fileName;
        // Checked before the template is written, so an existing ledger is never overwritten.
        if (fileExists(target)) {
            prompts.showMessage("请改个数据库名称", target + "已经存在,", MessageIcon::Information);
            return LedgerEditorOutcome::FocusFileName;
        }
        if (!writeLedgerTemplate(target)) {
            prompts.showMessage("提示", "生成失败", MessageIcon::Information);
            return LedgerEditorOutcome::StayOpen;
        }
    }

    // A typed password sets. Clear applies only when editing with the flag and nothing typed.
    // Otherwise Keep leaves whatever the file already holds.
    PasswordChange change = PasswordChange::Keep;
    if (!input.password.empty()) {
        change = PasswordChange::Set;
    } else if (mode == LedgerEditorMode::Edit && input.clearPassword) {
        change = PasswordChange::Clear;
    }
    if (Status saved = saveLedgerProfile(target, input.ledgerName, change, input.password);
        !saved) {
        // A new ledger without its name would only hide from the list: take it away again.
        if (mode == LedgerEditorMode::Create) std::remove(target.c_str());
        prompts.showMessage("提示", "帐本无法保存: " + saved.message(), MessageIcon::Warning);
        return LedgerEditorOutcome::StayOpen;
    }
    return LedgerEditorOutcome::Saved;
}

}  // namespace pennywren
