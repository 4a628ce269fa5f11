#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ledger/entry_changes.h"
#include "ledger/entry_history.h"
#include "ledger/ledger_profile.h"
#include "ledger/ledger_store.h"
#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

// The one ledger the program works on: its file, its connection with the general
// cursor and the cursor of the frequency tables, its cached profile, and the
// password the user typed. A window that works on the ledger captures path()
// when it opens, checks it with confirm() before it writes, subscribes to
// switches so it can close before another ledger becomes current, and to
// changes of the Entries so it shows what any window wrote.
class CurrentLedger {
  public:
    CurrentLedger();
    CurrentLedger& operator=(const CurrentLedger&) = delete;

    CurrentLedger(const CurrentLedger&) = delete;
    ~CurrentLedger();

    // Opens the file in the ledgers' folder, writing the ledger template first
    // when no file is there. Fails, leaving the file as it was, when it is a
    // dangling link, cut short, of a newer layout or no ledger; the ledger then
    // stays closed. Reading every page for damage takes a second at a million
    // Entries, so that check runs on a thread of its own: integrityVerdict()
    // tells its outcome, and confirm() waits for it before any write. A ledger
    // whose layout is upgraded is checked whole before.
    Status open(const std::string& folder, const std::string& fileName);
    // Makes the ledger at the path current. Asks for its password unless the
    // remembered one opens it; tells the subscribers; then opens it. True when
    // switched, false when the user cancelled or the password was wrong. When
    // the new ledger cannot be opened the previous one is opened again, and the
    // error says whether that worked too.
    Result<bool> switchTo(const std::string& path, Prompts& prompts);
    // Connects again when the connection is closed and binds both cursors.
    Status reattach();
    void close();

    // Whether the ledger may be used now: reads its profile into the cache and
    // asks for the password unless the remembered one opens it.
    Result<bool> checkAccess(Prompts& prompts);
    // Whether the remembered password opens a ledger with this stored hash.
    // The slow hash is verified once per stored hash and remembered password.
    bool rememberedPasswordOpens(const std::string& storedHash);
    const std::string& rememberedPassword() const { return rememberedPassword_; }
    // Remembers a password the user typed elsewhere for a ledger about to
    // open (an old ledger's, checked before it was migrated), so it is not
    // asked for twice.
    void rememberTypedPassword(const std::string& password) { rememberPassword(password); }

    // The id of this computer, which stamps the changes made here (none in
    // tests that do not share).
    void setComputerId(std::string id) { computerId_ = std::move(id); }
    const std::string& computerId() const { return computerId_; }

    bool isOpen() const { return store_.isConnected(); }
    const std::string& folder() const { return folder_; }
    const std::string& fileName() const { return fileName_; }
    // folder() + fileName(): also when the ledger could not be opened.
    const std::string& path() const { return path_; }
    const LedgerProfile& profile() const { return profile_; }
    // Reads the profile row again, after another computer changed it.
    Status reloadProfile();
    // Keeps the child's fields its profile row was just given.
    void rememberChildProfile(std::string name, std::string birth, std::string sex);
    // Fails, saying so, unless the ledger at the path is current, open and
    // found whole: a window opened on another ledger must not write into this
    // one, and nothing is written into a damaged file.
    Status confirm(const std::string& path) const;
    // The outcome of the check for damage started when the ledger opened.
    std::shared_future<Status> integrityVerdict() const { return integrity_; }

    LedgerStore& store() { return store_; }
    LedgerCursor& cursor() { return cursor_; }
    LedgerCursor& frequencyCursor() { return frequencyCursor_; }
    // What this session did to the open ledger's Entries; emptied whenever a
    // ledger opens or closes, so an undo never reaches into another ledger.
    EntryHistory& history() { return history_; }

    // A subscription to switches or changes; unsubscribes when destroyed, also
    // after the ledger itself is gone.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&&) = default;
        Subscription& operator=(Subscription&&) = default;
        ~Subscription();

      private:
        friend class CurrentLedger;
        Subscription(std::weak_ptr<void> owner, std::function<void()> cancel)
            : owner_(std::move(owner)), cancel_(std::move(cancel)) {}
        std::weak_ptr<void> owner_;
        std::function<void()> cancel_;
    };
    // The listener runs before another ledger becomes current.
    [[nodiscard]] Subscription onSwitch(std::function<void()> listener);
    // The listener runs after each committed change of this ledger's Entries.
    [[nodiscard]] Subscription onEntriesChanged(std::function<void(const EntryChanges&)> listener);
    // Tells the change listeners about a committed change; only the write
    // path calls it.
    void announceChanges(const EntryChanges& changes);

  private:
    Status connect(const std::string& path);
    void startIntegrityCheck(const std::string& path);
    void stopIntegrityCheck();
    // Asks for the password of a ledger with this name and stored hash; true
    // when it opens the ledger. The access check remembers any answer, a
    // switch only one that opens the ledger.
    bool askPassword(Prompts& prompts, const std::string& name, const std::string& storedHash,
                     bool rememberWrongAnswer);
    void rememberPassword(const std::string& password);
    void announceSwitch();

    std::string folder_;
    std::string fileName_;
    std::string path_;
    LedgerStore store_;
    LedgerCursor cursor_;
    LedgerCursor frequencyCursor_;
    LedgerProfile profile_;
    EntryHistory history_;
    std::string computerId_;
    std::string rememberedPassword_;      // memory only, never written anywhere
    std::set<std::string> openedHashes_;  // hashes the remembered password opened
    struct Listeners {
        std::map<int, std::function<void()>> switches;
        std::map<int, std::function<void(const EntryChanges&)>> changes;
    };
    std::shared_ptr<Listeners> listeners_;
    std::shared_future<Status> integrity_;
    std::shared_ptr<SqliteConnection> checker_;  // the check's own connection
    int nextListenerId_ = 1;
};

}  // namespace pennywren
