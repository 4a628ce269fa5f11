#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ledger/current_ledger.h"
#include "platform/date_time.h"
#include "platform/prompts.h"
#include "platform/sealed_text.h"
#include "platform/status.h"

namespace pennywren {

// The private notepad: the single row of the ledger's notepad table.
struct Notepad {
    std::string text;        // as stored: sealed while a password is set
    std::string modifyTime;  // 2010/05/19 08:05:09; empty until the first save
    std::string password;    // the hash of the lower-cased password; empty: none
};

Result<Notepad> readNotepad(LedgerCursor& cursor);

// What the notepad's text is sealed with while it has a password: a key
// derived from that password when the notepad was opened, held only in memory
// by the open window. Without a password it holds none and the text is plain.
class NotepadKey {
  public:
    NotepadKey() = default;
    explicit NotepadKey(SealingKey key) : key_(std::move(key)) {}

    // The text as the notepad shows it, from the text as stored.
    Result<std::string> shown(std::string_view stored) const;
    // The text as the notepad stores it.
    Result<std::string> stored(std::string_view shown) const;

  private:
    std::optional<SealingKey> key_;
};

// Opens the notepad: at once without a password, else after the masked prompt
// "记事本已被加密,请输入密码" ("对不起,密码错误" when wrong, and nothing when
// cancelled: then no key). A stored text that cannot be unsealed is reported
// and left as it is. A password stored in plain text, or a text stored plain
// under a password, as older programs left them, are hashed and sealed here,
// in the ledger at the path, which must still be current.
Result<std::optional<NotepadKey>> unlockNotepad(CurrentLedger& ledger,
                                                const std::string& ledgerPath, Prompts& prompts);

// Saves the text with the time, unless the notepad holds it already.
Status saveNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                   const DateTime& now, const NotepadKey& key);

// Closing the window: when the text differs from the stored one, asks
// "内容已被改变,是否保存?" and saves unless the answer is No, with the time.
Status closeNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                    const DateTime& now, const NotepadKey& key, Prompts& prompts);

// "设置密码(&P)": sets a first password, or changes or clears it after the old
// one. The stored text is sealed with the new password's key, or stored plain
// when the password is cleared, in the same write; `key` follows.
Status changeNotepadPassword(CurrentLedger& ledger, const std::string& ledgerPath, NotepadKey& key,
                             Prompts& prompts);

}  // namespace pennywren
