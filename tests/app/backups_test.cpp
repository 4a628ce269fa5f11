/*
 * Tests ledger backups: their moment-based file names, backups on exit under the once-a-day and
 * on-exit settings, whole copies that stay consistent while another connection writes, rotation
 * that keeps a week and always the newest, failures remembered once in the settings, and restoring
 * a backup as a new ledger. BackupsTest starts each test with a ledger of three entries, so every
 * backup holds at least three.
 */
#include "app/backups.h"
#include "ledger/ledger_profile.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "../ledger/current_ledger_fixture.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_editor.h"
#include "ledger/text_helpers.h"
#include "platform/sqlite_connection.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;
using testing::readBytes;
using testing::writeBytes;

class BackupsTest : public CurrentLedgerTest {
  protected:
    void SetUp() override {
        CurrentLedgerTest::SetUp();
        // Three entries, on the first three days of May 2010, give every copy a known count to
        // check.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(addEntry(ledger.cursor(),
                                 makeEntry({2010, 5, 1 + i, 9, 0, 0}, 0, 10, "奶粉", "妈妈")));
        }
    }
    std::vector<std::string> backupNames() const {
        std::vector<std::string> names;
        for (const BackupFile& file : listBackups(bak)) names.push_back(file.name);
        return names;
    }
    // The assertion returns only from this helper, so a failed backup still lets the calling test
    // continue.
    void makeBackupAt(const DateTime& when) { ASSERT_TRUE(backupLedger(ledger.path(), bak, when)); }

    const std::string data = folder.path();
    // The backup folder of the data folder; tests join file names to it directly, so it ends with
    // a separator.
    const std::string bak = backupFolderOf(folder.path());
};

TEST(BackupNames, AreTheLongMomentAndNothingElse) {
    // Trailing zero parts are dropped: zero seconds leave off "秒", and midnight leaves only the
    // date.
    EXPECT_EQ(backupFileName({2010, 5, 19, 8, 5, 9}), "2010年5月19日8时5分9秒.mdb");
    EXPECT_EQ(backupFileName({2010, 5, 19, 8, 5, 0}), "2010年5月19日8时5分.mdb");
    EXPECT_EQ(backupFileName({2010, 5, 19, 0, 0, 0}), "2010年5月19日.mdb");
    // The extension is matched in any case, so ".MDB" parses as well.
    EXPECT_EQ(backupMoment("2010年5月19日8时5分9秒.MDB"), DateTime({2010, 5, 19, 8, 5, 9}));
    // Refused: another name, a dashed date, a zero-padded hour, another extension, an impossible
    // date and an empty moment.
    for (const char* other : {"notes.mdb", "2010-05-19.mdb", "2010年5月19日08时.mdb",
                              "2010年5月19日.txt", "2010年2月30日.mdb", ".mdb"}) {
        EXPECT_FALSE(backupMoment(other)) << other;
    }
}

TEST_F(BackupsTest, OneBackupADayWhenAskedAndEveryExitOtherwise) {
    // With the once-a-day setting in force, three exits on one day give one backup named for the
    // first, and the day is recorded.
    for (int hour : {9, 12, 18}) {
        ASSERT_TRUE(backupOnExit(settings, data, ledger.path(), {2010, 5, 19, hour, 0, 0}).backup);
    }
    EXPECT_EQ(backupNames(), std::vector<std::string>{"2010年5月19日9时.mdb"});
    EXPECT_EQ(settings.readSetting(setting::kLastBackupDate), "2010年5月19日");
    // The next day's first exit makes a backup again.
    ASSERT_TRUE(backupOnExit(settings, data, ledger.path(), {2010, 5, 20, 7, 0, 0}).backup);
    EXPECT_EQ(backupNames().size(), 2u);

    // With once-a-day off each exit backs up; with backup on exit off, none does, yet the result
    // still reports success.
    ASSERT_TRUE(settings.writeSetting(setting::kBackupOncePerDay, "假"));
    ASSERT_TRUE(backupOnExit(settings, data, ledger.path(), {2010, 5, 20, 8, 0, 0}).backup);
    EXPECT_EQ(backupNames().size(), 3u);
    ASSERT_TRUE(settings.writeSetting(setting::kBackupOnExit, "假"));
    ASSERT_TRUE(backupOnExit(settings, data, ledger.path(), {2010, 5, 20, 9, 0, 0}).backup);
    EXPECT_EQ(backupNames().size(), 3u);
}

TEST_F(BackupsTest, EveryBackupIsWholeAndHoldsTheEntries) {
    makeBackupAt({2010, 5, 19, 8, 5, 9});
    const std::string copy = bak + "2010年5月19日8时5分9秒.mdb";
    auto connection = SqliteConnection::open(copy);
    ASSERT_TRUE(connection);
    EXPECT_TRUE((*connection)->checkIntegrity(copy));
    const auto listed = listBackups(bak);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].entries, 3);
    EXPECT_GT(listed[0].bytes, 0);
    // Nothing but the copy: no temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bak),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(BackupsTest, RotationKeepsAWeekAndAlwaysTheNewest) {
    const DateTime now{2010, 5, 20, 12, 0, 0};
    // The backup eight days old is deleted while the one of seven days and 23 hours stays, so the
    // cutoff lies at seven days.
    makeBackupAt({2010, 5, 12, 12, 0, 0});  // eight days
    makeBackupAt({2010, 5, 12, 13, 0, 0});  // seven days and 23 hours
    // Files that are not named like backups are never touched by rotation.
    writeBytes(bak + "notes.mdb", "kept");
    writeBytes(bak + "2010年5月1日.txt", "kept");
    ASSERT_TRUE(rotateBackups(bak, now));
    EXPECT_EQ(backupNames(), std::vector<std::string>{"2010年5月12日13时.mdb"});
    EXPECT_EQ(readBytes(bak + "notes.mdb"), "kept");
    EXPECT_EQ(readBytes(bak + "2010年5月1日.txt"), "kept");

    // Weeks later the last copy stays, however old.
    ASSERT_TRUE(rotateBackups(bak, {2010, 7, 1, 0, 0, 0}));
    EXPECT_EQ(backupNames(), std::vector<std::string>{"2010年5月12日13时.mdb"});
}

TEST_F(BackupsTest, ABackupTakenWhileAnotherConnectionWritesIsConsistent) {
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        LedgerStore store;
        ASSERT_TRUE(store.connect(ledger.path()));
        LedgerCursor cursor;
        store.bindCursor(cursor);
        // The writer stops at the flag or after 400 rounds, so it cannot run forever if the
        // backups end early.
        for (int round = 0; !stop && round < 400; ++round) {
            // Ten entries per transaction: a consistent copy holds a multiple of ten more.
            if (!store.beginTransaction()) continue;
            for (int i = 0; i < 10; ++i) {
                (void)addEntry(cursor, makeEntry({2010, 6, 1, 9, 0, 0}, 0, 1, "并发", "爸爸"));
            }
            (void)store.commit();
            // Commits back to back keep the file locked nearly all the time, which
            // no writer of the program does: a pause lets the backup's connection in
            // within SQLite's busy timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Five backups are taken at successive seconds while the writer is still committing.
    for (int second = 0; second < 5; ++second) makeBackupAt({2010, 6, 1, 10, 0, second});
    stop = true;
    writer.join();
    for (const BackupFile& file : listBackups(bak)) {
        ASSERT_GE(file.entries, 3) << file.name;
        // Only whole transactions may appear: 23 entries pass, while 27 would mean a copy taken
        // partway through one.
        EXPECT_EQ((file.entries - 3) % 10, 0) << file.name;
    }
}

TEST_F(BackupsTest, AFailedBackupIsToldOnceAndRecordsNoDay) {
    // A file where the backup folder should be makes the folder impossible to create.
    writeBytes(data + "/Bak", "a file where the folder should be");
    const ExitBackup failed = backupOnExit(settings, data, ledger.path(), {2010, 5, 19, 9, 0, 0});
    EXPECT_FALSE(failed.backup);
    // No day is recorded, so the next exit tries the backup again.
    EXPECT_EQ(settings.readSetting(setting::kLastBackupDate), "");
    // The failure message is given once and then cleared, as the second call shows.
    const auto failure = takeBackupFailure(settings);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("Bak"), std::string::npos);
    EXPECT_FALSE(takeBackupFailure(settings));
    // Nor could the folder be read for old backups.
    EXPECT_FALSE(failed.rotation);
    // The rotation failure is stored too, with the same message the result carries.
    EXPECT_EQ(takeRotationFailure(settings), failed.rotation.message());

    std::filesystem::remove(data + "/Bak");
    const ExitBackup made = backupOnExit(settings, data, ledger.path(), {2010, 5, 19, 10, 0, 0});
    EXPECT_TRUE(made.backup && made.rotation);
    EXPECT_FALSE(takeBackupFailure(settings));
    EXPECT_FALSE(takeRotationFailure(settings));
}

// Runs the work on a thread without CAP_FOWNER: root then may not delete
// another user's file from a sticky folder, as no user may.
void withoutOwnerOverride(const std::function<void()>& work) {
    // A fresh thread is used because capset changes only the calling thread's capabilities,
    // leaving the test's own thread as it was.
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
        // The capability sets span two 32-bit words; the bit is found by dividing by 32 for the
        // word and taking the remainder for the position.
        caps[CAP_FOWNER / 32].effective &= ~(1u << (CAP_FOWNER % 32));
        // An assertion failing here returns from the thread's function, so the work is not run.
        ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);  // this thread only
        work();
    }).join();
}

TEST_F(BackupsTest, AFailedRotationIsToldOnceAndTheBackupAfterItStands) {
    // Handing files to another user with chown needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "handing a backup to another user needs root";
    makeBackupAt({2010, 5, 1, 9, 0, 0});  // due for deletion, and not to be deleted
    makeBackupAt({2010, 5, 2, 9, 0, 0});  // the newest, kept
    const std::string stuck = bak + "2010年5月1日9时.mdb";
    // A sticky folder open to all, of another user who owns the old backup.
    constexpr uid_t kOther = 54321;
    ASSERT_EQ(::chown(stuck.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown(bak.c_str(), kOther, kOther), 0);
    // In a sticky folder only the file's owner, the folder's owner or a holder of CAP_FOWNER may
    // delete, so the old backup cannot be removed by rotation.
    ASSERT_EQ(::chmod(bak.c_str(), 01777), 0);

    std::optional<ExitBackup> exit;
    withoutOwnerOverride([&] {
        exit = backupOnExit(settings, data, ledger.path(), {2010, 5, 19, 9, 0, 0});
    });
    ASSERT_TRUE(exit);
    // The rotation fails and its message names the backup that could not be deleted.
    EXPECT_FALSE(exit->rotation);
    EXPECT_NE(exit->rotation.message().find(stuck), std::string::npos) << exit->rotation.message();
    // The backup after it is made, whole, and recorded as the day's.
    EXPECT_TRUE(exit->backup) << exit->backup.message();
    // The stuck backup stays beside the newest and the one just made.
    EXPECT_EQ(backupNames(),
              (std::vector<std::string>{"2010年5月19日9时.mdb", "2010年5月2日9时.mdb",
                                        "2010年5月1日9时.mdb"}));
    EXPECT_EQ(settings.readSetting(setting::kLastBackupDate), "2010年5月19日");
    EXPECT_FALSE(takeBackupFailure(settings));
    // Only the rotation failure is remembered, once, while the backup itself counts as done.
    EXPECT_EQ(takeRotationFailure(settings), exit->rotation.message());
    EXPECT_FALSE(takeRotationFailure(settings));
}

TEST_F(BackupsTest, RestoringMakesANewLedgerBesideTheOthers) {
    // The profile name is saved first so the listing and the restored copy can be checked for it.
    ASSERT_TRUE(saveLedgerProfile(ledger.path(), "小明", PasswordChange::Keep));
    makeBackupAt({2010, 5, 19, 8, 5, 9});
    const std::string backup = bak + "2010年5月19日8时5分9秒.mdb";
    const auto first = restoreBackup(backup, ledgers);
    ASSERT_TRUE(first);
    // A restored ledger is named "恢复 " plus the backup's moment; a second restore of the same
    // backup gets " (2)" rather than replacing the first.
    EXPECT_EQ(*first, ledgers + "恢复 2010年5月19日8时5分9秒.mdb");
    EXPECT_TRUE(checkLedgerFileName(fileNamePart(*first)));
    // The list says which ledger a backup holds; the restored one says it is a backup.
    EXPECT_EQ(listBackups(bak).at(0).ledgerName, "小明");
    // The restored copy's profile name carries the backup's moment while the original ledger keeps
    // its own.
    EXPECT_EQ(readLedgerProfile(*first)->name, "小明 (2010年5月19日8时5分9秒的备份)");
    EXPECT_EQ(readLedgerProfile(ledger.path())->name, "小明");
    const auto second = restoreBackup(backup, ledgers);
    EXPECT_EQ(*second, ledgers + "恢复 2010年5月19日8时5分9秒 (2).mdb");

    prompts.textAnswers = {};
    ASSERT_TRUE(ledger.switchTo(*first, prompts).value());
    // The restored ledger opens and holds the three entries the fixture added.
    auto count = ledger.cursor().query("SELECT count(*) AS n FROM home_sz");
    ASSERT_TRUE(count);
    EXPECT_EQ(ledger.cursor().getInt("n"), 3);
}

}  // namespace
}  // namespace pennywren
