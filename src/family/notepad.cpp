#include "family/notepad.h"

#include "ledger/date_texts.h"
#include "ledger/ledger_access.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

Status storePassword(LedgerCursor& cursor, const std::string& typed) {
    auto stored = storedPasswordFor(typed);
    if (!stored) return stored.status();
    return cursor.query(
        "UPDATE home_texts SET Mypass = ? WHERE id = (SELECT min(id) FROM home_texts)", {*stored});
}

// Whether the typed password opens the stored one; a plain value an older
// program left is compared as it was (lower case) and then hashed.
bool opens(LedgerCursor& cursor, const std::string& stored, const std::string& typed) {
    if (stored.rfind("$argon2", 0) == 0) return passwordAccepted(stored, typed);
    if (lowerCase(stored) != lowerCase(typed)) return false;
    (void)storePassword(cursor, typed);
    return true;
}

}  // namespace

Result<Notepad> readNotepad(LedgerCursor& cursor) {
    Notepad notepad;
    const Status read =
        cursor.forEachRow("SELECT MyTexts, ModifyTime, Mypass FROM home_texts ORDER BY id LIMIT 1",
                          {}, [&](const RowReader& row) {
                              notepad = {std::string(row.text(0)), std::string(row.text(1)),
                                         std::string(row.text(2))};
                          });
    if (!read) return read;
    return notepad;
}

Result<bool> mayOpenNotepad(CurrentLedger& ledger, Prompts& prompts) {
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    if (notepad->password.empty()) return true;
    const std::string answer = prompts.askText("记事本已被加密,请输入密码", true);
    if (answer.empty()) return false;
    if (opens(ledger.cursor(), notepad->password, answer)) return true;
    prompts.showMessage("提示", "对不起,密码错误", MessageIcon::Information);
    return false;
}

Status saveNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                   const DateTime& now) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    if (notepad->text == text) return Status::ok();
    return ledger.cursor().query(
        "UPDATE home_texts SET MyTexts = ?, ModifyTime = ? WHERE id = (SELECT min(id) FROM "
        "home_texts)",
        {text, timestampText(now)});
}

Status closeNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                    const DateTime& now, Prompts& prompts) {
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    if (notepad->text == text) return Status::ok();
    if (!prompts.askToSave("询问", "内容已被改变,是否保存?", MessageIcon::Information)) {
        return Status::ok();
    }
    return saveNotepad(ledger, ledgerPath, text, now);
}

Status changeNotepadPassword(CurrentLedger& ledger, const std::string& ledgerPath,
                             Prompts& prompts) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    if (notepad->password.empty()) {
        const std::string first = prompts.askText("请输入新密码", false);
        if (first.empty()) return Status::ok();
        if (Status stored = storePassword(ledger.cursor(), first); !stored) return stored;
        prompts.showMessage("提示", "密码设置成功,请牢记", MessageIcon::Information);
        return Status::ok();
    }
    const std::string old = prompts.askText("请输入旧密码", false);
    if (old.empty()) return Status::ok();
    if (!opens(ledger.cursor(), notepad->password, old)) {
        prompts.showMessage("提示", "旧密码错误", MessageIcon::Information);
        return Status::ok();
    }
    const std::string next = prompts.askText("请输入新密码,留空为清空密码", false);
    if (next.empty()) {
        if (Status cleared = ledger.cursor().query(
                "UPDATE home_texts SET Mypass = '' WHERE id = (SELECT min(id) FROM home_texts)");
            !cleared) {
            return cleared;
        }
        prompts.showMessage("提示", "密码已被成功清空", MessageIcon::Information);
        return Status::ok();
    }
    if (Status stored = storePassword(ledger.cursor(), next); !stored) return stored;
    prompts.showMessage("提示", "新密码设置成功,请牢记", MessageIcon::Information);
    return Status::ok();
}

}  // namespace pennywren
