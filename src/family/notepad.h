#pragma once

#include <string>

#include "ledger/current_ledger.h"
#include "platform/date_time.h"
#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

// The private notepad: the single row of the ledger's "home_texts".
struct Notepad {
    std::string text;
    std::string modifyTime;  // 2010/05/19 08:05:09; empty until the first save
    std::string password;    // the hash of the lower-cased password; empty: none
};

Result<Notepad> readNotepad(LedgerCursor& cursor);

// Whether the notepad may be opened: at once without a password, else after
// the masked prompt "记事本已被加密,请输入密码" ("对不起,密码错误" when wrong).
// A password stored in plain text by an older program is accepted once and
// replaced by its hash.
Result<bool> mayOpenNotepad(CurrentLedger& ledger, Prompts& prompts);

// Saves the text with the time, unless the notepad holds it already.
Status saveNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                   const DateTime& now);

// Closing the window: when the text differs from the stored one, asks
// "内容已被改变,是否保存?" and saves unless the answer is No, with the time.
Status closeNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                    const DateTime& now, Prompts& prompts);

// "设置密码(&P)": sets a first password, or changes or clears it after the old one.
Status changeNotepadPassword(CurrentLedger& ledger, const std::string& ledgerPath,
                             Prompts& prompts);

}  // namespace pennywren
