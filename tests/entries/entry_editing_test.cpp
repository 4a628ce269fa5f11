/*
 * Tests the Entry editor's save, load, target and delete paths on the fixture's ledger. Each test
 * checks both the exact prompt texts recorded in `prompts` and what was written to home_sz and the
 * learning tables. The helpers read rows back with raw SQL through the ledger's cursor, so the
 * results come from the stored data and not from the functions under test. Ids come from the table
 * itself, via max(我的编号), and are never assumed.
 */
#include "entries/entry_editing.h"

#include <gtest/gtest.h>

#include "../ledger/current_ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

using testing::CurrentLedgerTest;

// Adds helpers that build editor targets and contents, and read back what a save stored.
class EditingTest : public CurrentLedgerTest {
  protected:
    // Id 0 is used throughout as the target for adding a new Entry; any other id names an existing
    // row to change.
    EntryTarget target(int id) const { return {ledger.path(), id}; }
    // Every contents carries the same time, 2010-01-05 14:03:09; the date and key assertions in
    // the later tests depend on it.
    EditorContents contents(EntryKind kind, const std::string& amount, const std::string& note = "",
                            const std::string& person = "妈妈") {
        return {kind, amount, {2010, 1, 5, 14, 3, 9}, note, person};
    }
    // Reads the row with this id through the raw cursor, then closes the cursor so the next query
    // in the test starts fresh.
    Entry stored(int id) {
        EXPECT_TRUE(ledger.cursor().query("SELECT * FROM home_sz WHERE 我的编号 = ?", {id}));
        const Entry entry = entryAt(ledger.cursor());
        ledger.cursor().closeCursor();
        return entry;
    }
    // Gives the id of the Entry a test has just added, because ids read back this way are the
    // largest in home_sz.
    int lastId() {
        EXPECT_TRUE(ledger.cursor().query("SELECT max(我的编号) AS id FROM home_sz"));
        return ledger.cursor().getInt("id");
    }
    // The SQL must name its single result column n, since that is the column read back.
    int count(const std::string& sql) {
        EXPECT_TRUE(ledger.cursor().query(sql));
        return ledger.cursor().getInt("n");
    }
};

// Each refused text must give exactly one message with the exact refusal and the fixed caption;
// the Entry's kind decides the word the refusal starts with.
TEST_F(EditingTest, AnAmountMustBeOneNumberInRange) {
    const struct {
        EntryKind kind;
        const char* typed;
        const char* refusal;
    } refused[] = {
        {EntryKind::Expense, "", "金额不能为空"},
        {EntryKind::Expense, "abc", "支出金额必须是数字"},
        {EntryKind::Income, "满月红包", "收入金额必须是数字"},
        {EntryKind::Expense, "-", "支出金额必须是数字"},
        {EntryKind::Income, "1e400", "收入金额超出范围, 最多是 99999999999.99"},
        {EntryKind::Expense, "-1e400", "支出金额超出范围, 最多是 99999999999.99"},
        {EntryKind::Expense, "100000000000", "支出金额超出范围, 最多是 99999999999.99"},
        {EntryKind::Expense, "1.2.3", "支出金额只能写一个数字, 例如 12.5 或 1,234.5: \"1.2.3\""},
        {EntryKind::Income, "0x10", "收入金额只能写一个数字, 例如 12.5 或 1,234.5: \"0x10\""},
    };
    for (const auto& c : refused) {
        // Cleared every turn, so message 0 always belongs to the case being checked.
        prompts.messages.clear();
        EXPECT_EQ(saveEntry(ledger, target(0), contents(c.kind, c.typed), prompts).value(),
                  SaveOutcome::Refused)
            << c.typed;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.typed;
        EXPECT_EQ(prompts.messages[0].text, c.refusal);
        EXPECT_EQ(prompts.messages[0].caption, "提示");
    }
    // A refused save inserts no Entry and adds nothing to the amount-learning table.
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 0);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_cyjezc"), 0);  // nothing learned

    const struct {
        const char* typed;
        double saved;
    } cases[] = {{"１２", 12},
                 {"1,234.5", 1234.5},
                 {".5", 0.5},
                 {"12元", 12},
                 {" 3e2", 300},
                 {"1e-400", 0},
                 {"99999999999.99", 99999999999.99}};
    // The accepted forms are full-width digits, a thousands separator, a leading dot, a trailing
    // unit character, a leading space with an exponent, an exponent so small it stores 0, and the
    // exact upper bound.
    for (const auto& c : cases) {
        ASSERT_EQ(
            saveEntry(ledger, target(0), contents(EntryKind::Expense, c.typed), prompts).value(),
            SaveOutcome::Saved);
        EXPECT_DOUBLE_EQ(stored(lastId()).expense, c.saved) << c.typed;
    }
}

// Saving to an existing id overwrites every column. Switching from income to expense sets income
// to 0, and the year, month and day keys are derived again from the new time.
TEST_F(EditingTest, ChangingRewritesEveryColumn) {
    ASSERT_TRUE(
        saveEntry(ledger, target(0), contents(EntryKind::Income, "99", "旧", "爸爸"), prompts));
    const int id = lastId();
    EditorContents changed = contents(EntryKind::Expense, "12.5", "买菜", "自己");
    ASSERT_EQ(saveEntry(ledger, target(id), changed, prompts).value(), SaveOutcome::Saved);
    const Entry entry = stored(id);
    EXPECT_EQ(entry.dateText, "2010/01/05 14:03:09");
    EXPECT_DOUBLE_EQ(entry.income, 0);
    EXPECT_DOUBLE_EQ(entry.expense, 12.5);
    EXPECT_EQ(entry.note, "买菜");
    EXPECT_EQ(entry.person, "自己");
    EXPECT_EQ(entry.yearKey, "2010");
    EXPECT_EQ(entry.monthKey, "2010/01");
    EXPECT_EQ(entry.dayKey, "2010/01/05");
    ASSERT_TRUE(ledger.cursor().query("SELECT * FROM home_sz WHERE 我的编号 = ?", {id}));
    // 我的时间 holds the day at midnight with dashes, unlike dateText, which keeps the time with
    // slashes.
    EXPECT_EQ(ledger.cursor().getText("我的时间"), "2010-01-05 00:00:00");
    // The change updated the one row instead of inserting a second one.
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 1);
}

// An empty person is stored as the unknown-person name. Saving the same id again counts a second
// time in the person, description and amount tables, so each count reaches 2.
TEST_F(EditingTest, EverySaveLearnsAndAnEmptyPersonIsUnknown) {
    ASSERT_TRUE(
        saveEntry(ledger, target(0), contents(EntryKind::Expense, "12.5", "买菜", ""), prompts));
    const int id = lastId();
    EXPECT_EQ(stored(id).person, "未知");
    ASSERT_TRUE(
        saveEntry(ledger, target(id), contents(EntryKind::Expense, "12.5", "买菜", ""), prompts));
    EXPECT_EQ(count("SELECT 操作员点击数 AS n FROM home_names WHERE 操作员名字 = '未知'"), 2);
    EXPECT_EQ(count("SELECT 支出事件点击数 AS n FROM home_cyzc WHERE 常用支出事件 = '买菜'"), 2);
    EXPECT_EQ(count("SELECT 金额点击数 AS n FROM home_cyjezc WHERE 常用金额 = 12.5"), 2);
}

// A change aimed 100 past the newest id fails, and neither its note nor its amount reaches the
// learning tables.
TEST_F(EditingTest, AFailedChangeCountsNothing) {
    ASSERT_TRUE(saveEntry(ledger, target(0), contents(EntryKind::Expense, "5", "旧"), prompts));
    const auto gone =
        saveEntry(ledger, target(lastId() + 100), contents(EntryKind::Expense, "7", "新"), prompts);
    EXPECT_FALSE(gone);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_cyzc WHERE 常用支出事件 = '新'"), 0);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_cyjezc WHERE 常用金额 = 7"), 0);
    // The ledger is usable again afterwards.
    EXPECT_TRUE(saveEntry(ledger, target(0), contents(EntryKind::Expense, "7", "新"), prompts));
}

// Loading turns a stored row back into editor contents; a note with an apostrophe, a percent sign
// and quotes survives the round trip unchanged.
TEST_F(EditingTest, LoadingPicksTheKindAndFailsForAGoneEntry) {
    ASSERT_TRUE(saveEntry(ledger, target(0),
                          contents(EntryKind::Expense, "12.5", "it's 100% \"ok\""), prompts));
    EntryTarget opened = target(lastId());
    auto loaded = loadEntryForEditing(ledger, opened);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->kind, EntryKind::Expense);
    EXPECT_EQ(loaded->amountText, "12.5");
    EXPECT_EQ(loaded->note, "it's 100% \"ok\"");
    EXPECT_EQ(loaded->when, (DateTime{2010, 1, 5, 14, 3, 9}));

    // Saving an expense of 0 leaves both amounts at zero, and loading then reports the Income kind
    // with the amount text "0".
    ASSERT_TRUE(saveEntry(ledger, target(0), contents(EntryKind::Expense, "0"), prompts));
    opened = target(lastId());
    loaded = loadEntryForEditing(ledger, opened);
    EXPECT_EQ(loaded->kind, EntryKind::Income);  // both amounts zero
    EXPECT_EQ(loaded->amountText, "0");

    // An id past the newest names no row, so loading fails.
    opened = target(lastId() + 100);
    EXPECT_FALSE(loadEntryForEditing(ledger, opened));
}

// Change with no Entry selected (id 0) gets no target. Add always gets a new target, whatever id
// is selected, and Change keeps the selected id.
TEST_F(EditingTest, TheTargetIsFixedWhenTheEditorOpensAndChecksItsLedger) {
    EXPECT_FALSE(
        editTargetFor(EditorPurpose::Change, ledger.path(), 0));  // changing with no Entry selected
    EXPECT_TRUE(editTargetFor(EditorPurpose::Add, ledger.path(), 0)->isNew());
    EXPECT_TRUE(editTargetFor(EditorPurpose::Add, ledger.path(), 5)->isNew());
    EXPECT_EQ(editTargetFor(EditorPurpose::Change, ledger.path(), 5)->entryId, 5);

    // Another ledger's editor writes nothing into this one.
    const EntryTarget elsewhere{ledgers + "other.mdb", 0};
    // A target whose ledger path is not the open ledger's is refused with StatusCode::Refused;
    // loading through it fails too, and neither writes a row.
    const auto refused = saveEntry(ledger, elsewhere, contents(EntryKind::Expense, "5"), prompts);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().code(), StatusCode::Refused);
    EntryTarget otherLedgers{ledgers + "other.mdb", 1};
    EXPECT_FALSE(loadEntryForEditing(ledger, otherLedgers));
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 0);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_cyjezc"), 0);
}

// Only a target for a new Entry stays open, and only once the keep-open setting is written.
TEST_F(EditingTest, OnlyAnAddingEditorStaysOpenAndOnlyWhenTheSettingsSaySo) {
    EXPECT_FALSE(staysOpenAfterSaving(target(0), settings));
    ASSERT_TRUE(settings.writeSetting(setting::kKeepEditorOpen, "真"));
    EXPECT_TRUE(staysOpenAfterSaving(target(0), settings));
    EXPECT_FALSE(staysOpenAfterSaving(target(3), settings));
}

// The menu always starts with the more-tags item and a separator. An item holding slashes splits
// into one item per part, and a lone "-" is kept as a separator; kindLabel puts the kind's word
// before the given text.
TEST(DescriptionMenu, SplitsAtSlashesAndKeepsSeparators) {
    EXPECT_EQ(descriptionMenuItems({}), (std::vector<std::string>{"更多标签...", "-"}));
    EXPECT_EQ(descriptionMenuItems({"奶粉", "a/b", "-"}),
              (std::vector<std::string>{"更多标签...", "-", "奶粉", "a", "b", "-"}));
    EXPECT_EQ(kindLabel(EntryKind::Income, "金额"), "收入金额");
    EXPECT_EQ(kindLabel(EntryKind::Expense, "人员"), "支出人员");
}

TEST_F(EditingTest, DeletingAsksUnlessTheSettingSaysNot) {
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(saveEntry(ledger, target(0), contents(EntryKind::Expense, "1"), prompts));
    const int id = lastId();
    // Id 0 is the totals row, so deleting it returns false without asking anything.
    EXPECT_FALSE(deleteEntry(ledger, ledger.path(), 0, settings, prompts, {2010, 5, 19, 8, 0, 0})
                     .value());  // the totals row
    EXPECT_TRUE(prompts.questions.empty());

    // The answers are used in order: the first delete is answered no and removes nothing, and the
    // second is answered yes and removes the Entry.
    prompts.yesNoAnswers = {false, true};
    EXPECT_FALSE(
        deleteEntry(ledger, ledger.path(), id, settings, prompts, {2010, 5, 19, 8, 0, 0}).value());
    EXPECT_EQ(prompts.questions.at(0).text,
              "是否删除选中的记录?\n\n2010/01/05 14:03:09  (无说明)  支出 1");
    EXPECT_EQ(prompts.questions.at(0).caption, "询问");
    EXPECT_TRUE(
        deleteEntry(ledger, ledger.path(), id, settings, prompts, {2010, 5, 19, 8, 0, 0}).value());
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 1);

    // With the setting written, the next delete asks nothing, so the question count stays at 2.
    ASSERT_TRUE(settings.writeSetting(setting::kDeleteWithoutAsking, "真"));
    EXPECT_TRUE(
        deleteEntry(ledger, ledger.path(), id - 1, settings, prompts, {2010, 5, 19, 8, 0, 0})
            .value());
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(count("SELECT count(*) AS n FROM home_sz"), 0);
}

// The count comes from the second argument (4), even though three Entries are passed. Notes lose
// their line breaks, are cut to 30 characters plus an ellipsis, and an empty note shows a
// placeholder; a closing ellipsis line follows when not every Entry is shown.
TEST(DeletionQuestion, NamesTheEntryOrTheCountAndTheFirstFew) {
    const Entry milk{1, "2026/09/03 10:15:00", 0, 35.5, "奶粉\n大罐", "妈妈"};
    const Entry gift{2, "2026/09/04 08:00:00", 200, 0, "", "外婆"};
    const Entry book{3, "2026/09/05 09:00:00", 0, 12, std::string(40, 'x'), "爸爸"};
    EXPECT_EQ(deletionQuestion({milk}, 1),
              "是否删除选中的记录?\n\n2026/09/03 10:15:00  奶粉 大罐  支出 35.5");
    EXPECT_EQ(deletionQuestion({milk, gift, book}, 4),
              "是否删除选中的 4 条记录?\n\n2026/09/03 10:15:00  奶粉 大罐  支出 35.5"
              "\n2026/09/04 08:00:00  (无说明)  收入 200\n2026/09/05 09:00:00  " +
                  std::string(30, 'x') + "…  支出 12\n……");
}

}  // namespace
}  // namespace pennywren
