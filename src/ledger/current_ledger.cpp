/*
 * Keeps one ledger current. open() writes the template when no file is there, and connect() binds
 * both cursors, reads the profile, then either starts a background integrity check or upgrades the
 * layout. switchTo() settles the password, tells the switch listeners, then reopens, falling back
 * to the previous file. Listeners live in a heap block keyed by ids from one counter, and each
 * Subscription holds a weak pointer to that block, so its cancel runs only while the block exists.
 * The remembered password and the set of hashes it opened are shared by switchTo() and
 * checkAccess().
 */
#include "ledger/current_ledger.h"

#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "ledger/ledger_access.h"
#include "ledger/schema_version.h"
#include "ledger/templates.h"
#include "ledger/text_helpers.h"
#include "platform/files.h"

namespace pennywren {

CurrentLedger::CurrentLedger() : listeners_(std::make_shared<Listeners>()) {}

CurrentLedger::Subscription::~Subscription() {
    // lock() succeeds only while the Listeners block lives; without that test the cancel would
    // erase from a freed map through its raw pointer. A default-constructed subscription has no
    // owner and does nothing.
    if (owner_.lock() && cancel_) cancel_();
}

namespace {

// Calls each listener by id, so that a listener may close a window that
// unsubscribes others (or itself) while the announcement runs.
template <typename Map, typename... Args>
void callEach(Map& listeners, const Args&... args) {
    std::vector<int> ids;
    // The ids are copied first because a listener may erase map entries, which would invalidate an
    // iterator into the map; listeners added during the run are not called this time.
    for (const auto& [id, listener] : listeners) ids.push_back(id);
    for (int id : ids) {
        const auto found = listeners.find(id);
        if (found == listeners.end()) continue;
        // The listener is copied out, so it can keep running even if it erases its own entry.
        const auto listener = found->second;
        listener(args...);
    }
}

}  // namespace

CurrentLedger::Subscription CurrentLedger::onSwitch(std::function<void()> listener) {
    const int id = nextListenerId_++;
    listeners_->switches.emplace(id, std::move(listener));
    // The cancel captures a raw pointer rather than the shared one, so a subscription never keeps
    // the block alive.
    Listeners* listeners = listeners_.get();
    return Subscription(listeners_, [listeners, id] { listeners->switches.erase(id); });
}

CurrentLedger::Subscription CurrentLedger::onEntriesChanged(
    std::function<void(const EntryChanges&)> listener) {
    const int id = nextListenerId_++;
    listeners_->changes.emplace(id, std::move(listener));
    Listeners* listeners = listeners_.get();
    return Subscription(listeners_, [listeners, id] { listeners->changes.erase(id); });
}

void CurrentLedger::announceSwitch() { callEach(listeners_->switches); }

void CurrentLedger::announceChanges(const EntryChanges& changes) {
    if (!changes.empty()) callEach(listeners_->changes, changes);
}

namespace {

// Where a ledger's copy goes before its layout is upgraded: the backup folder
// beside the ledgers' folder.
std::string upgradeBackupPath(const std::string& folder, const std::string& fileName) {
    // Example: for folder "/data/ledgers/" (size 14), the search starts at index 12, past the
    // trailing slash, and finds the slash at index 5, so parent is "/data/". With no slash there,
    // npos + 1 wraps to 0 and parent is empty.
    const std::string parent = folder.substr(0, folder.find_last_of('/', folder.size() - 2) + 1);
    return parent + "Bak/" + stripExtension(fileName) + " 升级前备份.mdb";
}

}  // namespace

CurrentLedger::~CurrentLedger() { stopIntegrityCheck(); }

Status CurrentLedger::connect(const std::string& path) {
    if (Status opened = store_.connect(path); !opened) return opened;
    Status checked = store_.checkSize();
    if (checked) {
        store_.bindCursor(cursor_);
        store_.bindCursor(frequencyCursor_);
        // The profile proves the file is a ledger before its layout may be upgraded.
        auto profile = readProfile(cursor_);
        // When the profile cannot be read, its error takes the version's place, so a file that is
        // not a ledger is never upgraded.
        const auto version = profile ? ledgerVersion(store_) : Result<int>(profile.status());
        if (!version) {
            checked = version.status().withContext("无法读取帐本 " + path + ": ");
        } else if (*version == kLedgerVersion) {
            startIntegrityCheck(path);
        } else {
            // An upgrade writes: the whole file is checked first.
            if (*version < kLedgerVersion) checked = store_.checkIntegrity();
            // A version above kLedgerVersion skips checkIntegrity() and goes straight to
            // upgradeLedger().
            if (checked) checked = upgradeLedger(store_, upgradeBackupPath(folder_, fileName_));
        }
        if (checked) {
            profile_ = std::move(profile).value();
            return Status::ok();
        }
    }
    // Every failure after a successful connect ends here, including a failed checkSize(), so the
    // ledger stays closed.
    store_.disconnect();
    return checked;
}

void CurrentLedger::startIntegrityCheck(const std::string& path) {
    auto opened = SqliteConnection::open(path);
    if (!opened) {
        // A connection that fails to open becomes an already-ready future, so confirm() reports it
        // like a damaged file.
        std::promise<Status> failed;
        failed.set_value(opened.status());
        integrity_ = failed.get_future().share();
        return;
    }
    checker_ = std::move(opened).value();
    // The lambda holds its own shared pointer to the connection, so checker_.reset() cannot free
    // it during the check.
    integrity_ = std::async(std::launch::async, [checker = checker_, path] {
                     // Reading every page must not slow what the user waits for.
                     ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
                     return checker->quickCheck(path);
                 }).share();
}

void CurrentLedger::stopIntegrityCheck() {
    // Interrupting first lets the wait below end soon instead of after a full scan of the pages.
    if (checker_) checker_->interrupt();
    if (integrity_.valid()) integrity_.wait();
    integrity_ = {};
    checker_.reset();
}

Status CurrentLedger::open(const std::string& folder, const std::string& fileName) {
    close();
    folder_ = withBackslash(folder);
    fileName_ = fileName;
    path_ = folder_ + fileName_;
    profile_ = {};
    if (isDanglingLink(path_)) {
        return Status::notFound("帐本文件 " + path_ + " 是一个指向不存在文件的链接");
    }
    if (!fileExists(path_)) {
        // Someone else may have made the file meanwhile: then that one opens.
        if (Status written = writeLedgerTemplate(path_); !written && !fileExists(path_)) {
            return written.withContext("无法创建帐本文件 " + path_ + ": ");
        }
    }
    return connect(path_);
}

Result<bool> CurrentLedger::switchTo(const std::string& path, Prompts& prompts) {
    if (path.empty()) return false;
    const auto profile = readLedgerProfile(path);
    if (!profile) return profile.status();
    // The password is settled before any listener hears of the switch, so a cancel or a wrong
    // answer leaves every window open.
    if (!rememberedPasswordOpens(profile->password) &&
        !askPassword(prompts, profile->name, profile->password, false)) {
        return false;
    }

    announceSwitch();
    const std::string previous = fileName_;
    if (Status opened = open(folder_, fileNamePart(path)); !opened) {
        // The switch listeners have already run, so the fallback only reopens the old file and
        // puts the new file's message in front of its error.
        if (Status back = open(folder_, previous); !back) {
            return back.withContext("无法切换帐本: " + opened.message() +
                                    "\n原来的帐本也无法再打开: ");
        }
        return opened.withContext("无法切换帐本: ");
    }
    return true;
}

Status CurrentLedger::reattach() {
    if (!store_.isConnected()) return connect(path_);
    store_.bindCursor(cursor_);
    store_.bindCursor(frequencyCursor_);
    return Status::ok();
}

void CurrentLedger::close() {
    history_.clear();
    stopIntegrityCheck();
    cursor_.closeCursor();
    frequencyCursor_.closeCursor();
    store_.disconnect();
}

Result<bool> CurrentLedger::checkAccess(Prompts& prompts) {
    if (!store_.isConnected()) {
        if (Status connected = connect(path_); !connected) return connected;
    }
    store_.bindCursor(cursor_);
    auto profile = readProfile(cursor_);
    if (!profile) return profile.status().withContext("无法读取帐本 " + path_ + ": ");
    profile_ = std::move(profile).value();
    if (rememberedPasswordOpens(profile_.password)) return true;
    return askPassword(prompts, profile_.name, profile_.password, true);
}

bool CurrentLedger::rememberedPasswordOpens(const std::string& storedHash) {
    if (storedHash.empty()) return true;
    if (rememberedPassword_.empty()) return false;
    if (openedHashes_.count(storedHash)) return true;
    if (!passwordAccepted(storedHash, rememberedPassword_)) return false;
    openedHashes_.insert(storedHash);
    return true;
}

bool CurrentLedger::askPassword(Prompts& prompts, const std::string& name,
                                const std::string& storedHash, bool rememberWrongAnswer) {
    std::string answer;
    const bool accepted = askLedgerPassword(prompts, name, storedHash, answer);
    // A switch (false) never remembers a wrong answer. The access check (true) remembers any wrong
    // answer that is not empty, which also empties openedHashes_ through rememberPassword().
    if (accepted || (rememberWrongAnswer && !answer.empty())) rememberPassword(answer);
    if (accepted && !storedHash.empty()) openedHashes_.insert(storedHash);
    return accepted;
}

void CurrentLedger::rememberPassword(const std::string& password) {
    if (password == rememberedPassword_) return;
    rememberedPassword_ = password;
    openedHashes_.clear();  // they were opened by the password before
}

Status CurrentLedger::confirm(const std::string& path) const {
    if (path != path_) {
        return Status::refused("帐本 " + path + " 已不是当前帐本, 没有写入任何内容。");
    }
    if (!isOpen()) return Status::ioError("帐本 " + path + " 没有打开。");
    // get() blocks until the background check ends, so the first write after opening may wait. A
    // failed check refuses every write until the ledger is reopened.
    return integrity_.valid() ? integrity_.get() : Status::ok();
}

Status CurrentLedger::reloadProfile() {
    auto profile = readProfile(cursor_);
    if (!profile) return profile.status();
    profile_ = std::move(profile).value();
    return Status::ok();
}

void CurrentLedger::rememberChildProfile(std::string name, std::string birth, std::string sex) {
    profile_.name = std::move(name);
    profile_.birth = std::move(birth);
    profile_.sex = std::move(sex);
}

}  // namespace pennywren
