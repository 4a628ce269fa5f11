// Power cuts, simulated below SQLite: a file system shim keeps, for every file,
// what each write since the file's last sync replaced. At a random write the
// power goes: every later write, sync and deletion fails, and every write not
// yet followed by a sync of its file is undone, as a disk that lost its cache
// would. The ledger, opened again normally, must be whole and hold every entry
// whose save had returned.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "entries/entry_editing.h"
#include "ledger/current_ledger.h"
#include "ledger/date_texts.h"
#include "platform/files.h"
#include "support/drill_seed.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// What one file went through since its last sync.
struct Unsynced {
    // Set by the first change after a sync; only then is sizeAtSync taken, so later writes that
    // grow the file do not move it.
    bool touched = false;
    sqlite3_int64 sizeAtSync = 0;
    // One pair per write or truncation, oldest first; bytes that lay past the file's end at the
    // time are not stored, the truncation back to sizeAtSync undoes such growth.
    std::vector<std::pair<sqlite3_int64, std::string>> replaced;  // offset, old bytes
};

// State shared by every shim call; lock guards it, since SQLite may reach the shim from any
// thread.
struct PowerSupply {
    std::mutex lock;
    std::map<std::string, Unsynced> files;
    long long writesLeft = -1;  // the write at which the power goes; -1: never
    bool off = false;
};

PowerSupply power;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

// SQLite hands the VFS a raw block of szOsFile bytes per file: this header comes first, so the
// sqlite3_file* SQLite passes can be cast back, and the real VFS's own file object sits right
// after it (shim + 1).
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    // Heap-allocated because SQLite's raw block never runs constructors or destructors; shimClose
    // deletes it.
    std::string* path;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }
const std::string& pathOf(sqlite3_file* file) { return *reinterpret_cast<ShimFile*>(file)->path; }

sqlite3_int64 sizeOf(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    return size;
}

// Before a change: remembers the size at the last sync and the bytes replaced.
void remember(sqlite3_file* file, sqlite3_int64 offset, sqlite3_int64 length) {
    Unsynced& state = power.files[pathOf(file)];
    sqlite3_file* real = realOf(file);
    const sqlite3_int64 size = sizeOf(real);
    if (!state.touched) {
        state.touched = true;
        state.sizeAtSync = size;
    }
    // Only bytes that existed can be saved: offset 4096, length 1024, size 4608 keeps 512; offset
    // 8192 with size 4608 gives a negative span, clamped to 0, stored as an empty string.
    const sqlite3_int64 kept = std::max<sqlite3_int64>(0, std::min(length, size - offset));
    std::string old(static_cast<std::size_t>(kept), '\0');
    if (kept > 0) real->pMethods->xRead(real, old.data(), static_cast<int>(kept), offset);
    state.replaced.emplace_back(offset, std::move(old));
}

// Counts the write; true when the power is (now) off.
bool powerGone() {
    if (power.off) return true;
    // Writes and truncations both count; with writesLeft 3 the third one turns the power off and
    // fails itself, while -1 or 0 never cut.
    if (power.writesLeft > 0 && --power.writesLeft == 0) power.off = true;
    return power.off;
}

int shimClose(sqlite3_file* file) {
    const int closed = realOf(file)->pMethods->xClose(realOf(file));
    delete reinterpret_cast<ShimFile*>(file)->path;
    return closed;
}
int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    std::lock_guard guard(power.lock);
    // The write that cuts the power fails and is not remembered, because nothing of it reached the
    // file.
    if (powerGone()) return SQLITE_IOERR_WRITE;
    remember(file, offset, amount);
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    std::lock_guard guard(power.lock);
    if (powerGone()) return SQLITE_IOERR_TRUNCATE;
    // Recorded as replacing the bytes from the new size to the current end, so restoring puts the
    // cut tail back; a truncation that grows the file stores nothing, and the later ftruncate
    // shrinks it again.
    remember(file, size, sizeOf(realOf(file)) - size);
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int shimSync(sqlite3_file* file, int) {
    std::lock_guard guard(power.lock);
    // After the cut a sync fails, so SQLite cannot take a commit as durable.
    if (power.off) return SQLITE_IOERR_FSYNC;
    // On the disk now: nothing of it is undone any more. (No real flush: the
    // cut is simulated, so the test need not wait for the disk.)
    power.files.erase(pathOf(file));
    return SQLITE_OK;
}
int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int shimLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int shimUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int shimCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int shimFileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int shimSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
int shimDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

// On failure pMethods is set to null so SQLite does not call shimClose on the file, whose path was
// never allocated.
int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int opened = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (opened != SQLITE_OK) {
        shim->base.pMethods = nullptr;
        return opened;
    }
    // A file opened without a name gets an empty path; loseUnsyncedWrites cannot open it and skips
    // it.
    shim->path = new std::string(name ? name : "");
    shim->base.pMethods = &shimMethods;
    return SQLITE_OK;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    std::lock_guard guard(power.lock);
    if (power.off) return SQLITE_IOERR_DELETE;
    // Drops the pending undo of the deleted file, so a later file of the same name, such as a new
    // journal, starts with a fresh record.
    power.files.erase(name);
    return realVfs->xDelete(realVfs, name, syncDir);
}

void installShim() {
    realVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *realVfs;
    // Version 1 limits SQLite to the version 1 members, so the real VFS's later members copied
    // above are not used.
    shimVfs.iVersion = 1;
    shimVfs.zName = "power-cut";
    // Room for the shim's header plus the real VFS's file object in the same block.
    shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimMethods = {};  // version 1: the shared-memory and mapping calls stay unset
    shimMethods.iVersion = 1;
    shimMethods.xClose = shimClose;
    shimMethods.xRead = shimRead;
    shimMethods.xWrite = shimWrite;
    shimMethods.xTruncate = shimTruncate;
    shimMethods.xSync = shimSync;
    shimMethods.xFileSize = shimFileSize;
    shimMethods.xLock = shimLock;
    shimMethods.xUnlock = shimUnlock;
    shimMethods.xCheckReservedLock = shimCheckReservedLock;
    shimMethods.xFileControl = shimFileControl;
    shimMethods.xSectorSize = shimSectorSize;
    shimMethods.xDeviceCharacteristics = shimDeviceCharacteristics;
    // Registered as the default, so CurrentLedger goes through the shim without naming it.
    sqlite3_vfs_register(&shimVfs, 1);
}

void removeShim() {
    sqlite3_vfs_unregister(&shimVfs);
    // Makes the real VFS the default again, so the reopening below runs on the plain file system.
    sqlite3_vfs_register(realVfs, 1);
}

// The power went: each file gets back what its unsynced writes replaced, newest first.
void loseUnsyncedWrites() {
    for (auto& [path, state] : power.files) {
        // No O_CREAT: a file deleted or never created is skipped, not made again.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // Newest first, so overlapping records end at the last synced bytes: write A replaced X,
        // then write B replaced A; restoring B gives A, then A gives X.
        for (auto it = state.replaced.rbegin(); it != state.replaced.rend(); ++it) {
            EXPECT_EQ(::pwrite(fd, it->second.data(), it->second.size(), it->first),
                      static_cast<ssize_t>(it->second.size()))
                << path;
        }
        // Removes growth since the sync and also restores the size after a restored tail.
        EXPECT_EQ(::ftruncate(fd, state.sizeAtSync), 0) << path;
        ::close(fd);
    }
    power.files.clear();
}

// Answers no to every question and shows nothing, so a save never waits on a person.
class QuietPrompts : public Prompts {
  public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override {}
    bool askYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
    bool askToSave(const std::string&, const std::string&, MessageIcon) override { return false; }
    std::string askText(const std::string&, bool) override { return {}; }
    std::string askNewPassword(const std::string&) override { return {}; }
};

TEST(PowerCut, AReopenedLedgerIsWholeAndHoldsEverySaveThatReturned) {
    const testing::DrillSeed seed = testing::drillSeed();
    ASSERT_TRUE(seed.value) << seed.refusal;
    std::cout << "power cut: " << seed.replay() << std::endl;
    SCOPED_TRACE(seed.replay());
    testing::TempFolder folder;
    std::mt19937 random(*seed.value);
    std::uniform_int_distribution<long long> cutAt(1, 800);
    QuietPrompts prompts;
    int cuts = 0;
    long long savedTotal = 0;
    for (; cuts < 200; ++cuts) {
        const std::string ledgers = folder.file("cut" + std::to_string(cuts) + "/");
        ASSERT_TRUE(makeFolders(ledgers));
        std::vector<std::string> saved;
        installShim();
        power.off = false;
        // Reset for each cut, since power is one global shared by all rounds.
        power.writesLeft = cutAt(random);
        {
            CurrentLedger ledger;
            // When the cut comes during the opening there are no saves, yet the reopened ledger
            // below must still open whole.
            if (ledger.open(ledgers, "baby.mdb")) {
                for (int i = 0; i < 40; ++i) {
                    const EditorContents contents{EntryKind::Expense,
                                                  "5",
                                                  {2010, 5, 1, 8, i / 60, i % 60},
                                                  i % 2 ? "奶粉" : "尿不湿",
                                                  "妈妈"};
                    const auto done = saveEntry(ledger, {ledger.path(), 0}, contents, prompts);
                    // Stops at the first save that fails or is not Saved; only saves that returned
                    // Saved are recorded.
                    if (!done || *done != SaveOutcome::Saved) break;
                    // Each save's moment is unique within the minute: i = 7 gives 08:00:07, i = 39
                    // gives 08:00:39.
                    saved.push_back(timestampText(contents.when));
                }
            }
            power.off = true;  // whatever did not fail yet, the power is gone now
        }
        removeShim();
        // Runs after the ledger above was closed with the power off, so its closing writes failed
        // as well.
        loseUnsyncedWrites();
        savedTotal += static_cast<long long>(saved.size());

        CurrentLedger reopened;
        ASSERT_TRUE(reopened.open(ledgers, "baby.mdb")) << "cut " << cuts;
        ASSERT_TRUE(reopened.confirm(reopened.path())) << "cut " << cuts;
        LedgerCursor& cursor = reopened.cursor();
        ASSERT_TRUE(cursor.query("PRAGMA integrity_check"));
        ASSERT_EQ(cursor.getText("integrity_check"), "ok") << "cut " << cuts;
        std::set<std::string> present;
        ASSERT_TRUE(cursor.forEachRow(
            "SELECT 我的日期 FROM home_sz", {},
            [&](const RowReader& row) { present.insert(std::string(row.text(0))); }));
        // Every recorded save must be present; entries whose save failed may be present or not.
        for (const std::string& moment : saved) {
            ASSERT_TRUE(present.count(moment)) << "cut " << cuts << " lost " << moment;
        }
    }
    std::cout << "power cut: " << cuts << " cuts, " << savedTotal
              << " saves returned before them, lost 0" << std::endl;
}

}  // namespace
}  // namespace pennywren
