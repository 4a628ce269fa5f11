/*
 * Tests start-up. prepareDataFolders picks the data root from the environment, lays out the
 * settings file, data folder and ledger folder, writes a GB18030 notice and clears stale temporary
 * files. When the root cannot be written, it falls back to a folder in the home folder.
 * openStartLedger then opens or creates the remembered ledger, which needs the paths
 * prepareDataFolders set on the shared ProgramState, so every test calls the two in that order.
 * Later tests cover exit failures reported at the next start, byte-exact rewriting of the settings
 * file, private file modes whatever the umask, and the mapping of numbered special folders.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "app/appearance.h"
#include "app/autostart.h"
#include "app/backups.h"
#include "app/exit_steps.h"
#include "family/diary.h"
#include "platform/drafts.h"
#include "platform/sqlite_connection.h"

#include "ledger/ledger_profile.h"
#include "ledger/templates.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

class StartUp : public ::testing::Test {
  protected:
    // Every root is pointed into the test's own temporary folder, so no real home or config folder
    // is read or written.
    void SetUp() override {
        env.pennywrenHome = folder.file("root");
        env.home = folder.file("home");
        env.xdgConfigHome = folder.file("config");
    }
    // A path no one can create: one of its parents is a plain file.
    std::string unwritable(const std::string& name) {
        // Any name below the plain file cannot be created, because its parent is not a folder;
        // writing the file again on each call is harmless.
        writeBytes(folder.file("plain-file"), "");
        return folder.file("plain-file") + "/" + name;
    }

    TempFolder folder;
    Environment env;
    ProgramState state;
};

TEST_F(StartUp, WritesTheNoticeAndLaysOutTheDataFolder) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    // The root always ends in a slash, the data folder does not, and the ledger folder does.
    const std::string root = env.pennywrenHome + "/";
    EXPECT_EQ(state.dataRoot, root);
    EXPECT_EQ(state.settingsFilePath, root + "Velmorasoft.p");
    EXPECT_EQ(state.dataFolder, root + "Pennywren");
    EXPECT_EQ(state.ledgerFolder(), root + "Pennywren/Data/");
    EXPECT_TRUE(fileExists(root + "Pennywren/Data"));

    // Exactly the GB18030 bytes of the notice, ending in CR LF.
    const std::string notice = readBytes(root + "用户注意.txt");
    // The notice is compared with a fresh conversion of kNoticeText, so the test checks the
    // encoding without restating the text.
    EXPECT_EQ(notice, utf8ToGb18030(kNoticeText).value());
    EXPECT_EQ(notice.substr(notice.size() - 2), "\r\n");
    EXPECT_EQ(notice.substr(0, 4), "\xB1\xBE\xC4\xBF");  // 本目
}

TEST_F(StartUp, CreatesTheDefaultLedgerAndCaptionsIt) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    const StartLedger start = openStartLedger(state);
    ASSERT_TRUE(start.opened);
    EXPECT_TRUE(start.notice.empty());
    const std::string path = env.pennywrenHome + "/Pennywren/Data/baby.mdb";
    EXPECT_EQ(state.ledger.path(), path);
    // The first 16 bytes, NUL included, are the SQLite header, which shows the file is a real
    // database despite its .mdb name.
    EXPECT_EQ(readBytes(path).substr(0, 16), std::string("SQLite format 3\0", 16));
    // The main cursor and the frequency cursor each find their own table, so both parts of the new
    // ledger were set up.
    EXPECT_TRUE(state.ledger.cursor().query("SELECT count(*) FROM home_sz"));
    EXPECT_TRUE(state.ledger.frequencyCursor().query("SELECT count(*) FROM home_names"));
    // The caption is program name, version and full ledger path. A profile name adds " - [name]"
    // only after checkAccess passes, and a closed ledger gets a not-open suffix instead.
    EXPECT_EQ(titleText(state), "Pennywren v6.0 - " + path);

    ASSERT_TRUE(saveLedgerProfile(path, "小明", PasswordChange::Keep));
    testing::ScriptedPrompts prompts;
    ASSERT_TRUE(state.ledger.checkAccess(prompts).value());
    EXPECT_EQ(titleText(state), "Pennywren v6.0 - " + path + " - [小明]");
    state.ledger.close();
    EXPECT_EQ(titleText(state), "Pennywren v6.0 - " + path + " (未打开)");
}

TEST_F(StartUp, TheLedgerStampsThisComputersIdFromItsOpenOnWhenItHasOne) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openStartLedger(state).opened);
    EXPECT_EQ(state.ledger.computerId(), "");  // none is made for a program that never shared
    const std::string id(32, 'c');
    // Only once an id is stored does reopening stamp it on the ledger; opening alone never creates
    // one.
    ASSERT_TRUE(state.settings().writeSetting(setting::kComputerId, id));
    ASSERT_TRUE(openStartLedger(state).opened);
    EXPECT_EQ(state.ledger.computerId(), id);
}

TEST_F(StartUp, OpensTheRememberedLedgerInsideTheDataFolderOnly) {
    ASSERT_TRUE(makeFolders(env.pennywrenHome));
    const Settings settings(env.pennywrenHome + "/Velmorasoft.p", "Pennywren");
    // The remembered name is written to the settings file before the folders are prepared, so
    // start-up finds it on its first read.
    ASSERT_TRUE(settings.writeSetting(setting::kLedgerFile, "二宝.mdb"));
    ASSERT_TRUE(prepareDataFolders(state, env));
    StartLedger start = openStartLedger(state);  // gone: a new one under its name
    ASSERT_TRUE(start.opened);
    EXPECT_EQ(state.ledger.path(), env.pennywrenHome + "/Pennywren/Data/二宝.mdb");
    EXPECT_TRUE(fileExists(state.ledger.path()));

    // A relative escape, an absolute path and the parent folder itself all fall back to baby.mdb,
    // and the notice quotes the rejected name.
    for (const char* outside : {"../../escape.mdb", "/tmp/x.mdb", ".."}) {
        ASSERT_TRUE(settings.writeSetting(setting::kLedgerFile, outside));
        start = openStartLedger(state);
        ASSERT_TRUE(start.opened);
        EXPECT_EQ(state.ledger.fileName(), "baby.mdb") << outside;
        EXPECT_NE(start.notice.find(outside), std::string::npos) << start.notice;
    }
    // Nothing was created where the escaping name points.
    EXPECT_FALSE(fileExists(env.pennywrenHome + "/escape.mdb"));
}

TEST_F(StartUp, OldBackupsTheLastExitCouldNotDeleteAreToldOnceAndNotAsAFailedBackup) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openStartLedger(state).opened);
    // A plain file where the backup folder belongs makes both the old-backup cleanup and the new
    // backup fail at exit.
    writeBytes(state.dataFolder + "/Bak", "a file where the backup folder should be");
    // Neither could the old backups be looked for, nor the backup made.
    const std::vector<std::string> failures =
        runExitSteps(state.ledger, state.settings(), state.dataFolder, 0, {2010, 5, 19, 8, 5, 9});
    // The cleanup's failure comes first and the backup's second.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("无法读取文件夹"), std::string::npos) << failures[0];
    StartLedger start = openStartLedger(state);
    ASSERT_TRUE(start.opened);
    // The next start puts only the cleanup failure in its notice, under a heading.
    EXPECT_EQ(start.notice, "上次退出时没有删除七天前的备份:\n" + failures[0]);
    // The backup's own failure is remembered apart.
    EXPECT_EQ(takeBackupFailure(state.settings()), failures[1]);
    // A further start after the notice was shown reports nothing, so the failure is told only
    // once.
    state.ledger.close();
    EXPECT_TRUE(openStartLedger(state).notice.empty());
}

TEST_F(StartUp, AStrayByteInAnotherProgramsSectionHidesNoSetting) {
    ASSERT_TRUE(makeFolders(env.pennywrenHome));
    const std::string settings = env.pennywrenHome + "/Velmorasoft.p";
    // Another program's section holds stray bytes and comes before the program's own section,
    // which must still be found.
    const std::string before = "[Update]\r\nnote=\xFF\x80\r\n" +
                               utf8ToGb18030("[Pennywren]\r\n数据库文件名=二宝.mdb\r\n").value();
    writeBytes(settings, before);
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openStartLedger(state).opened);
    EXPECT_EQ(state.ledger.fileName(), "二宝.mdb");
    ASSERT_TRUE(state.settings().writeSetting(setting::kListMode, "2"));
    // The new setting's line is added to the end of the program's section, and every earlier byte,
    // stray ones included, stays unchanged.
    EXPECT_EQ(readBytes(settings), before + utf8ToGb18030("显示记录=2\r\n").value());
}

TEST_F(StartUp, EverythingTheProgramKeepsIsPrivateWhateverTheUmask) {
    // With the umask at zero, any file created with default modes would come out world-readable,
    // so every 0600 or 0700 found below is set by the code itself.
    const mode_t before = ::umask(0);
    ASSERT_TRUE(prepareDataFolders(state, env));
    ASSERT_TRUE(openStartLedger(state).opened);
    ASSERT_TRUE(state.settings().writeSetting(setting::kListMode, "2"));
    Diary diary;
    ASSERT_TRUE(diary.open(state.dataFolder + "/" + kDiaryFileName));
    ASSERT_TRUE(diary.addNote("体重<10kg", {2010, 5, 19, 8, 0, 0}));
    ASSERT_TRUE(writeDrafts(state.dataFolder + "/" + std::string(kDraftsFileName),
                            {{"editor", {{"描述", "奶粉"}}}}));
    ASSERT_TRUE(backupOnExit(state.settings(), state.dataFolder, state.ledger.path(),
                             {2010, 5, 19, 8, 5, 9})
                    .backup);
    ASSERT_TRUE(setAutostart(state.autostartEntry, {"/usr/bin/pennywren", ""}, true));
    // The rollback journal, there while a change is written.
    auto writer = SqliteConnection::open(state.ledger.path());
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->run("BEGIN IMMEDIATE"));
    ASSERT_TRUE((*writer)->run("CREATE TABLE scratch (x)"));
    const std::string journal = state.ledger.path() + "-journal";
    ::umask(before);
    EXPECT_EQ(testing::permissionsOf(journal), 0600u);
    ASSERT_TRUE((*writer)->run("ROLLBACK"));

    std::size_t files = 0;
    // The data root and the config home must themselves be 0700, with every folder below them 0700
    // and every file 0600.
    for (const std::string& top : {env.pennywrenHome, env.xdgConfigHome}) {
        EXPECT_EQ(testing::permissionsOf(top), 0700u) << top;
        for (const auto& item : std::filesystem::recursive_directory_iterator(top)) {
            const std::string path = item.path().string();
            EXPECT_EQ(testing::permissionsOf(path), item.is_directory() ? 0700u : 0600u) << path;
            if (!item.is_directory()) ++files;
        }
    }
    // Notice, settings, ledger, diary, drafts, backup, autostart entry.
    EXPECT_GE(files, 7u);
}

TEST_F(StartUp, ClearsTheTemporaryFilesACrashLeftInEveryFolderItWrites) {
    ASSERT_TRUE(prepareDataFolders(state, env));
    // A running process of another program, holding a pid a killed one of ours had.
    char sleepProgram[] = "sleep";
    char seconds[] = "60";
    char* arguments[] = {sleepProgram, seconds, nullptr};
    pid_t other = 0;
    // sleep gives a pid that is alive but not ours, so a temporary file named with it must still
    // be removed as left by a crash.
    ASSERT_EQ(::posix_spawnp(&other, "sleep", nullptr, nullptr, arguments, environ), 0);
    // Kills and reaps the sleep process however the test ends, including after a failed ASSERT.
    const struct Ended {
        pid_t pid;
        ~Ended() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ending{other};
    // Temporary names carry the writing process's pid; 999999999 is used as a pid no running
    // process holds.
    const auto named = [](long pid) { return ".pennywren-" + std::to_string(pid) + "-abcdef.tmp"; };
    const std::string autostartFolder =
        state.autostartEntry.substr(0, state.autostartEntry.rfind('/') + 1);
    ASSERT_TRUE(makeFolders(autostartFolder));
    for (const std::string& folder :
         {state.dataRoot, state.dataFolder + "/", state.ledgerFolder(),
          backupFolderOf(state.dataFolder), htmlFolderOf(state.dataFolder), env.xdgConfigHome + "/",
          autostartFolder}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(makeFolders(folder));
        // Of the five files, only the one with this process's pid and the name outside the pattern
        // must survive; the journal beside the ended file goes too.
        const std::string ended = folder + named(999999999);
        const std::string reused = folder + named(other);
        const std::string running = folder + named(::getpid());
        const std::string foreign = folder + "notes.tmp";
        for (const auto& path : {ended, ended + "-journal", reused, running, foreign})
            writeBytes(path, "x");
        // Preparing the folders again is what runs the cleanup over each listed folder.
        ASSERT_TRUE(prepareDataFolders(state, env));
        EXPECT_FALSE(fileExists(ended));
        EXPECT_FALSE(fileExists(ended + "-journal"));
        EXPECT_FALSE(fileExists(reused));
        EXPECT_TRUE(fileExists(running));
        EXPECT_TRUE(fileExists(foreign));
    }
}

TEST_F(StartUp, FallsBackToTheHomeFolderWhenTheRootCannotBeWritten) {
    // Only the root is unwritable here, so the home fallback is used. The settings then move to
    // the config home, and no notice is written.
    env.pennywrenHome = unwritable("root");
    ASSERT_TRUE(prepareDataFolders(state, env));
    EXPECT_EQ(state.settingsFilePath, env.xdgConfigHome + "/Tarnwell.txt");
    EXPECT_EQ(state.dataRoot, env.home + "/.velmora/");
    EXPECT_TRUE(fileExists(env.home + "/.velmora/Pennywren/Data"));
    EXPECT_FALSE(fileExists(env.home + "/.velmora/用户注意.txt"));
}

TEST_F(StartUp, FailsWhenNothingCanBeWritten) {
    env.pennywrenHome = unwritable("root");
    env.home = unwritable("home");
    // With both places unwritable, the failure message names the first root that was tried.
    const Status prepared = prepareDataFolders(state, env);
    ASSERT_FALSE(prepared);
    EXPECT_NE(prepared.message().find(env.pennywrenHome), std::string::npos);
}

// The cases map 10 to the config home, 11 to the temporary folder, 9 to home and 3 to the desktop.
// A trailing slash is added even when the environment value lacks one.
TEST(DataPlaces, MapTheSystemFoldersOntoTheDesktop) {
    Environment env;
    env.home = "/home/ann";
    EXPECT_EQ(specialFolder(10, env), "/home/ann/.config/");
    EXPECT_EQ(specialFolder(11, env), "/tmp/");
    EXPECT_EQ(specialFolder(9, env), "/home/ann/");
    EXPECT_EQ(specialFolder(3, env), "/home/ann/Desktop/");
    // The data root is Velmora under the XDG data home, which defaults to ~/.local/share, and an
    // explicit program home overrides both and is used as given.
    EXPECT_EQ(preferredDataRoot(env), "/home/ann/.local/share/Velmora/");
    env.xdgConfigHome = "/cfg";
    env.tmpDir = "/scratch/";
    env.xdgDataHome = "/data";
    EXPECT_EQ(specialFolder(10, env), "/cfg/");
    EXPECT_EQ(specialFolder(11, env), "/scratch/");
    EXPECT_EQ(preferredDataRoot(env), "/data/Velmora/");
    env.pennywrenHome = "/portable";
    EXPECT_EQ(preferredDataRoot(env), "/portable/");
}

}  // namespace
}  // namespace pennywren
