#include "family/notepad.h"

#include "ledger/date_texts.h"
#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "platform/password_hash.h"

namespace pennywren {

namespace {

// A typed password in the forms the notepad compares: folded as every
// password is now, and folded in A-Z only, as the passwords and keys stored
// before were made; its bytes are wiped when it goes.
class TypedPassword {
  public:
    explicit TypedPassword(std::string typed)
        : folded_(foldedPassword(typed)), asciiFolded_(asciiFoldedPassword(typed)) {
        wipeSecret(typed);
    }
    ~TypedPassword() {
        wipeSecret(folded_);
        wipeSecret(asciiFolded_);
    }
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    bool empty() const { return folded_.empty(); }
    // The form new hashes and keys are made from.
    const std::string& text() const { return folded_; }
    // The form that opens the stored password (its hash, or the plain value
    // an older program left), which its sealed text was also made with; none
    // when neither does.
    const std::string* opening(const std::string& stored) const {
        if (stored.rfind("$argon2", 0) != 0) {
            return foldedPassword(stored) == folded_ ? &folded_ : nullptr;
        }
        if (verifyPassword(stored, folded_)) return &folded_;
        if (asciiFolded_ != folded_ && verifyPassword(stored, asciiFolded_)) return &asciiFolded_;
        return nullptr;
    }

  private:
    std::string folded_;
    std::string asciiFolded_;
};

Status unsealable() {
    return Status::damaged("记事本的内容已损坏, 无法解密。已保存的内容保持不变。");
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
    const std::string* opening = answer.opening(notepad->password);
    if (!opening) {
        prompts.showMessage("提示", "对不起,密码错误", MessageIcon::Information);
        return Unlocked();
    }
    if (isSealedText(notepad->text)) {
        auto sealing = SealingKey::deriveFor(*opening, notepad->text);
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
    if (!old.opening(notepad->password)) {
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
