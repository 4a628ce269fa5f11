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
    Computer(const testing::TempFolder& temp, char id)
        : home{std::string(32, id), temp.file(std::string(1, id) + "/keys/")},
          data(temp.file(std::string(1, id) + "/data/")) {
        EXPECT_TRUE(makeFolders(data));
    }
    void save(const char* note) {
        const EditorContents contents{EntryKind::Expense, "5", {2010, 3, 1, 9, 0, 0}, note, "妈妈"};
        ASSERT_TRUE(saveEntry(ledger, {ledger.path(), 0, {}}, contents, prompts));
        ASSERT_EQ(session->publishProblem(), "");
    }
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
    const std::int64_t aChanged = a.computers().front().lastChangeMillis;
    EXPECT_GT(aChanged, 0);

    auto joined = joinShare(a.session->folder(), "一家人", b.data, b.home);
    ASSERT_TRUE(joined) << joined.status().message();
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
    ASSERT_TRUE(a.session->merge());
    listed = a.computers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].lastChangeMillis, aChanged);
    EXPECT_EQ(listed[1].id, b.home.computerId);
    EXPECT_EQ(listed[1].lastChangeMillis, bChanged);
}

}  // namespace
}  // namespace pennywren
