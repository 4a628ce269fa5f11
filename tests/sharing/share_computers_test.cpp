/*
 * Checks what a share session reports about the computers writing to one shared folder: each
 * computer's own latest change time, its name, whether its records were received and whether it
 * stopped. Computer bundles one simulated machine, with its ShareHome, data folder, open ledger,
 * session and scripted prompts. In each test computer A opens a ledger and shares it, and computer
 * B joins from A's folder, opens the ledger that the join wrote and attaches to it. The computers
 * then save Entries, merge and compare the lists that computers() returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "entries/entry_editing.h"
#include "platform/files.h"
#include "sharing/share_session.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// One computer of the family: its own data folder and keys.
struct Computer {
    // The computer id is 32 copies of the letter; keys and data go in folders named after that
    // letter.
    Computer(const testing::TempFolder& temp, char id)
        : home{std::string(32, id), temp.file(std::string(1, id) + "/keys/")},
          data(temp.file(std::string(1, id) + "/data/")) {
        EXPECT_TRUE(makeFolders(data));
    }
    // Saves a 5 expense dated 1 March 2010; an empty publishProblem afterwards shows that the
    // change reached the share without a problem.
    void save(const char* note) {
        const EditorContents contents{EntryKind::Expense, "5", {2010, 3, 1, 9, 0, 0}, note, "妈妈"};
        ASSERT_TRUE(saveEntry(ledger, {ledger.path(), 0, {}}, contents, prompts));
        ASSERT_EQ(session->publishProblem(), "");
    }
    // Reports a listing failure and returns an empty list, so the test goes on.
    std::vector<ShareComputer> computers() {
        auto listed = session->computers();
        EXPECT_TRUE(listed) << listed.status().message();
        return listed ? *listed : std::vector<ShareComputer>{};
    }

    ShareHome home;
    std::string data;
    CurrentLedger ledger;
    std::unique_ptr<ShareSession> session;
    testing::ScriptedPrompts prompts;
};

TEST(ShareComputers, EachOneIsListedWithItsOwnLatestChangeNotTheLatestMerge) {
    testing::TempFolder temp;
    ASSERT_TRUE(makeFolders(temp.file("synced")));
    Computer a(temp, 'a');
    Computer b(temp, 'b');
    ASSERT_TRUE(a.ledger.open(a.data, "baby.mdb"));
    auto shared =
        ShareSession::shareInto(a.ledger, a.ledger.path(), temp.file("synced"), "一家人", a.home);
    ASSERT_TRUE(shared) << shared.status().message();
    a.session = std::move(shared).value();
    a.save("牛奶");
    // The first listed computer is this one.
    const std::int64_t aChanged = a.computers().front().lastChangeMillis;
    EXPECT_GT(aChanged, 0);

    auto joined = joinShare(a.session->folder(), "一家人", b.data, b.home);
    ASSERT_TRUE(joined) << joined.status().message();
    // joinShare returns the path of the ledger it wrote, and B opens it by file name in its own
    // data folder.
    ASSERT_TRUE(b.ledger.open(b.data, std::filesystem::path(*joined).filename().string()));
    auto attached = ShareSession::attach(b.ledger, b.ledger.path(), b.home);
    ASSERT_TRUE(attached && *attached);
    b.session = std::move(attached).value();
    auto listed = b.computers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].isThisComputer);
    EXPECT_EQ(listed[0].lastChangeMillis, 0);  // took A's Entries in, changed nothing
    EXPECT_EQ(listed[1].id, a.home.computerId);
    EXPECT_EQ(listed[1].lastChangeMillis, aChanged);

    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a later millisecond for B
    b.save("面包");
    const std::int64_t bChanged = b.computers().front().lastChangeMillis;
    EXPECT_GT(bChanged, aChanged);
    // A merges to learn B's change; A's own time stays aChanged, although the merge happens later.
    ASSERT_TRUE(a.session->merge());
    listed = a.computers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].lastChangeMillis, aChanged);
    EXPECT_EQ(listed[1].id, b.home.computerId);
    EXPECT_EQ(listed[1].lastChangeMillis, bChanged);
}

TEST(ShareComputers, NamesTravelWithTheRecordsAndAComputerThatStoppedIsShownSo) {
    testing::TempFolder temp;
    ASSERT_TRUE(makeFolders(temp.file("synced")));
    Computer a(temp, 'a');
    Computer b(temp, 'b');
    a.home.computerName = "妈妈的笔记本";
    b.home.computerName = "爸爸的电脑";
    ASSERT_TRUE(a.ledger.open(a.data, "baby.mdb"));
    auto shared =
        ShareSession::shareInto(a.ledger, a.ledger.path(), temp.file("synced"), "一家人", a.home);
    ASSERT_TRUE(shared) << shared.status().message();
    a.session = std::move(shared).value();
    std::vector<std::string> written;
    // Collects the path that each write reports.
    a.session->onWritten([&](const std::string& changed) { written.push_back(changed); });
    a.save("牛奶");
    // Each write tells which folder changed: this computer's own in the share.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], a.session->folder() + "/" + a.home.computerId);

    MergeReport taken;
    // Given a MergeReport, joinShare fills in the records it took in.
    auto joined = joinShare(a.session->folder(), "一家人", b.data, b.home, &taken);
    ASSERT_TRUE(joined) << joined.status().message();
    EXPECT_GT(taken.records, 0);
    ASSERT_TRUE(b.ledger.open(b.data, std::filesystem::path(*joined).filename().string()));
    auto attached = ShareSession::attach(b.ledger, b.ledger.path(), b.home);
    ASSERT_TRUE(attached && *attached);
    b.session = std::move(attached).value();
    auto listed = b.computers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "爸爸的电脑");
    EXPECT_EQ(listed[1].name, "妈妈的笔记本");
    EXPECT_TRUE(listed[1].received);
    EXPECT_FALSE(listed[1].stopped);

    // A name given later reaches the others; telling the same name again writes nothing.
    ASSERT_TRUE(b.session->tellName("爸爸的新电脑"));
    written.clear();
    // Telling the name A already has must not write anything.
    ASSERT_TRUE(a.session->tellName("妈妈的笔记本"));
    EXPECT_TRUE(written.empty());
    ASSERT_TRUE(a.session->merge());
    listed = a.computers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].name, "爸爸的新电脑");
    EXPECT_TRUE(listed[1].received);

    // Once B stops, A still lists B after merging, keeping its last name and marking it stopped.
    ASSERT_TRUE(b.session->stop());
    ASSERT_TRUE(a.session->merge());
    listed = a.computers();
    EXPECT_EQ(listed[1].name, "爸爸的新电脑");
    EXPECT_TRUE(listed[1].stopped);
}

TEST(ShareComputers, AJoinBeforeAnyRecordArrivedSaysItTookNothingIn) {
    testing::TempFolder temp;
    ASSERT_TRUE(makeFolders(temp.file("synced")));
    Computer a(temp, 'a');
    Computer b(temp, 'b');
    ASSERT_TRUE(a.ledger.open(a.data, "baby.mdb"));
    auto shared =
        ShareSession::shareInto(a.ledger, a.ledger.path(), temp.file("synced"), "一家人", a.home);
    ASSERT_TRUE(shared) << shared.status().message();
    const std::string folder = (*shared)->folder();
    // Destroys A's session, so nothing of A's is written after its log folder is removed.
    shared->reset();
    // The description came over, the log of the first computer not yet.
    std::filesystem::remove_all(folder + "/" + a.home.computerId);

    MergeReport taken;
    auto joined = joinShare(folder, "一家人", b.data, b.home, &taken);
    ASSERT_TRUE(joined) << joined.status().message();
    // With A's log gone, the join takes in no records.
    EXPECT_EQ(taken.records, 0);
    ASSERT_TRUE(b.ledger.open(b.data, std::filesystem::path(*joined).filename().string()));
    auto attached = ShareSession::attach(b.ledger, b.ledger.path(), b.home);
    ASSERT_TRUE(attached && *attached);
    b.session = std::move(attached).value();
    const auto listed = b.computers();
    ASSERT_EQ(listed.size(), 1u);  // only this one wrote into the folder yet
    EXPECT_TRUE(listed[0].isThisComputer);
}

}  // namespace
}  // namespace pennywren
