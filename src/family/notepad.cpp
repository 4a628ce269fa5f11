#include "family/notepad.h"

#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/text_helpers.h"
#include "platform/password_hash.h"

namespace pennywren {

namespace {

// A typed password, lower-cased as the notepad compares passwords; its bytes
// are wiped when it goes.
class TypedPassword {
  public:
    explicit TypedPassword(std::string typed) : lowered_(lowerCase(typed)) { wipeSecret(typed); }
    ~TypedPassword() { wipeSecret(lowered_); }
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    bool empty() const { return lowered_.empty(); }
    const std::string& text() const { return lowered_; }

  private:
    std::string lowered_;
};

Status unsealable() {
    return Status::damaged("记事本的内容已损坏, 无法解密。已保存的内容保持不变。");
}

// Whether the typed password opens the stored one: its hash, or the plain
// lower-cased value an older program left.
bool opens(const std::string& stored, const TypedPassword& typed) {
    if (stored.rfind("$argon2", 0) == 0) return verifyPassword(stored, typed.text());
    return lowerCase(stored) == typed.text();
}

Status writeRow(LedgerCursor& cursor, std::string_view columns, std::vector<SqlValue> values) {
    // The text replaced may be private: its bytes are overwritten in the file,
    // not only freed, so neither the ledger nor a copy of it keeps them.
    if (Status zeroing = cursor.query("PRAGMA secure_delete = ON"); !zeroing) return zeroing;
    return cursor.query(sqlText({"UPDATE ", schema::kNotepadTable, " SET ", columns,
                                 " WHERE id = (SELECT min(id) FROM ", schema::kNotepadTable, ")"}),
                        std::move(values));
}

// The text and the password's hash change in one write, so they never disagree.
Status storeLock(LedgerCursor& cursor, const std::string& text, const std::string& hash) {
    return writeRow(cursor, "MyTexts = ?, Mypass = ?", {text, hash});
}

// Seals the plain text with a key of the password and stores it with the
// password's hash; gives that key.
Result<NotepadKey> lockWith(LedgerCursor& cursor, const TypedPassword& password,
                            std::string_view plain) {
    auto key = SealingKey::derive(password.text());
    if (!key) return key.status();
    const auto sealed = key->seal(plain);
    if (!sealed) return sealed.status();
    const auto hash = hashPassword(password.text());
    if (!hash) return hash.status();
    if (Status stored = storeLock(cursor, *sealed, *hash); !stored) return stored;
    return NotepadKey(std::move(*key));
}

// Locks the notepad with the new password, hands its key over and says so.
Status lockAndTell(LedgerCursor& cursor, const TypedPassword& password, std::string_view plain,
                   NotepadKey& key, Prompts& prompts, const std::string& told) {
    auto locked = lockWith(cursor, password, plain);
    if (!locked) return locked.status();
    key = std::move(*locked);
    prompts.showMessage("提示", told, MessageIcon::Information);
    return Status::ok();
}

}  // namespace

Result<std::string> NotepadKey::shown(std::string_view stored) const {
    if (!key_) return std::string(stored);
    auto opened = key_->open(stored);
    if (!opened) return unsealable();
    return opened;
}

Result<std::string> NotepadKey::stored(std::string_view shown) const {
    if (!key_) return std::string(shown);
    return key_->seal(shown);
}

Result<Notepad> readNotepad(LedgerCursor& cursor) {
    Notepad notepad;
    const Status read =
        cursor.forEachRow(sqlText({"SELECT MyTexts, ModifyTime, Mypass FROM ",
                                   schema::kNotepadTable, " ORDER BY id LIMIT 1"}),
                          {}, [&](const RowReader& row) {
                              notepad = {std::string(row.text(0)), std::string(row.text(1)),
                                         std::string(row.text(2))};
                          });
    if (!read) return read;
    return notepad;
}

Result<std::optional<NotepadKey>> unlockNotepad(CurrentLedger& ledger,
                                                const std::string& ledgerPath, Prompts& prompts) {
    using Unlocked = std::optional<NotepadKey>;
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    if (notepad->password.empty()) return Unlocked(NotepadKey());
    const TypedPassword answer(prompts.askText("记事本已被加密,请输入密码", true));
    if (answer.empty()) return Unlocked();
    if (!opens(notepad->password, answer)) {
        prompts.showMessage("提示", "对不起,密码错误", MessageIcon::Information);
        return Unlocked();
    }
    if (isSealedText(notepad->text)) {
        auto sealing = SealingKey::deriveFor(answer.text(), notepad->text);
        if (!sealing) {
            return sealing.status().code() == StatusCode::Damaged ? unsealable() : sealing.status();
        }
        NotepadKey key(std::move(*sealing));
        if (const auto shown = key.shown(notepad->text); !shown) return shown.status();
        return Unlocked(std::move(key));
    }
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    auto locked = lockWith(ledger.cursor(), answer, notepad->text);
    if (!locked) return locked.status();
    return Unlocked(std::move(*locked));
}

Status saveNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                   const DateTime& now, const NotepadKey& key) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    const auto shown = key.shown(notepad->text);
    if (!shown) return shown.status();
    if (*shown == text) return Status::ok();
    const auto stored = key.stored(text);
    if (!stored) return stored.status();
    return writeRow(ledger.cursor(), "MyTexts = ?, ModifyTime = ?", {*stored, timestampText(now)});
}

Status closeNotepad(CurrentLedger& ledger, const std::string& ledgerPath, const std::string& text,
                    const DateTime& now, const NotepadKey& key, Prompts& prompts) {
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    const auto shown = key.shown(notepad->text);
    if (!shown) return shown.status();
    if (*shown == text) return Status::ok();
    if (!prompts.askToSave("询问", "内容已被改变,是否保存?", MessageIcon::Information)) {
        return Status::ok();
    }
    return saveNotepad(ledger, ledgerPath, text, now, key);
}

Status changeNotepadPassword(CurrentLedger& ledger, const std::string& ledgerPath, NotepadKey& key,
                             Prompts& prompts) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    const auto notepad = readNotepad(ledger.cursor());
    if (!notepad) return notepad.status();
    const auto plain = key.shown(notepad->text);
    if (!plain) return plain.status();
    if (notepad->password.empty()) {
        const TypedPassword first(prompts.askNewPassword("请输入新密码"));
        if (first.empty()) return Status::ok();
        return lockAndTell(ledger.cursor(), first, *plain, key, prompts, "密码设置成功,请牢记");
    }
    const TypedPassword old(prompts.askText("请输入旧密码", true));
    if (old.empty()) return Status::ok();
    if (!opens(notepad->password, old)) {
        prompts.showMessage("提示", "旧密码错误", MessageIcon::Information);
        return Status::ok();
    }
    const TypedPassword next(prompts.askNewPassword("请输入新密码,留空为清空密码"));
    if (next.empty()) {
        if (Status cleared = storeLock(ledger.cursor(), *plain, ""); !cleared) return cleared;
        key = NotepadKey();
        prompts.showMessage("提示", "密码已被成功清空", MessageIcon::Information);
        return Status::ok();
    }
    return lockAndTell(ledger.cursor(), next, *plain, key, prompts, "新密码设置成功,请牢记");
}

}  // namespace pennywren
