/*
 * Tests the frequency tables that learn what is typed. Descriptions go to home_cyzc for expenses
 * and home_cysr for incomes, amounts go to home_cyjezc and home_cyjesr, and person names go to
 * home_names. Each learn call raises the count of a matching stored value or adds a new row, and
 * the list functions offer values with the highest count first. The tests cover
 * whitespace-insensitive matching, float-equal amounts, the per-kind limit and forgetting, the
 * default person name, and texts with quotes or wildcard characters stored and matched exactly.
 */
#include "entries/frequency_learning.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"

namespace pennywren {
namespace {

using testing::LedgerTest;

class LearningTest : public LedgerTest {
  protected:
    // value → count of a frequency table, in table order.
    std::vector<std::pair<std::string, std::string>> rows(const std::string& table,
                                                          const std::string& value,
                                                          const std::string& count) {
        // Reads raw column text in rowid order, so the tests see stored values and insertion order
        // rather than what the list functions return. The table and column names are pasted into
        // the SQL as given.
        std::vector<std::pair<std::string, std::string>> all;
        EXPECT_TRUE(cursor.forEachRow(
            "SELECT " + value + ", " + count + " FROM " + table + " ORDER BY rowid", {},
            [&](const RowReader& row) { all.emplace_back(row.text(0), row.text(1)); }));
        return all;
    }
    using Rows = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(LearningTest, TrailingBlanksAndLineBreaksDoNotMakeANewValue) {
    // Learned before the rule held: a description with the line break Enter left.
    ASSERT_TRUE(cursor.query(
        "INSERT INTO home_cyzc (常用支出事件, 支出事件点击数) VALUES ('奶粉' || char(10), 3)"));
    // Every 奶粉 variant matches the stored row and adds to it: 3 + 3 = 6, and the stored text keeps
    // its line break. " \n" trims to nothing and adds no row, but the call still succeeds.
    for (const char* typed : {"奶粉", "奶粉\r\n", "奶粉 \t", "尿布", "尿布\n", " \n"}) {
        ASSERT_TRUE(learnDescription(cursor, EntryKind::Expense, typed));
    }
    ASSERT_TRUE(learnPersonName(cursor, "妈妈 "));
    ASSERT_TRUE(learnPersonName(cursor, "妈妈"));
    // The offered description is trimmed even though the stored text is not.
    EXPECT_EQ(frequentDescriptions(cursor, EntryKind::Expense, 17).value(),
              (std::vector<std::string>{"奶粉", "尿布"}));
    EXPECT_EQ(rows("home_cyzc", "常用支出事件", "支出事件点击数"),
              (Rows{{"奶粉\n", "6"}, {"尿布", "2"}}));
    EXPECT_EQ(listPersonNames(cursor).value(), (std::vector<std::string>{"妈妈"}));
    // A trailing line break in the name to delete still matches. With no names learned, the list
    // falls back to 自己, as it does before anything is learned.
    ASSERT_TRUE(deletePersonName(cursor, "妈妈\n"));
    EXPECT_EQ(listPersonNames(cursor).value(), (std::vector<std::string>{"自己"}));
}

TEST_F(LearningTest, AmountsAndDescriptionsAreCountedPerKind) {
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 12.5, "买菜"));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 12.5, "买菜"));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Income, 12.5, "红包"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet both count as one amount, stored as "0.3". An
    // empty description learns only the amount.
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 0.1 + 0.2, ""));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 0.3, ""));

    EXPECT_EQ(rows("home_cyjezc", "常用金额", "金额点击数"), (Rows{{"12.5", "2"}, {"0.3", "2"}}));
    EXPECT_EQ(rows("home_cyjesr", "常用金额", "金额点击数"), (Rows{{"12.5", "1"}}));
    EXPECT_EQ(rows("home_cyzc", "常用支出事件", "支出事件点击数"), (Rows{{"买菜", "2"}}));
    EXPECT_EQ(rows("home_cysr", "常用收入事件", "收入事件点击数"), (Rows{{"红包", "1"}}));

    // The income count column holds text and still counts as a number.
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Income, 12.5, ""));
    ASSERT_TRUE(cursor.query("SELECT typeof(金额点击数) AS kind, 金额点击数 FROM home_cyjesr"));
    EXPECT_EQ(cursor.getText("kind"), "text");
    EXPECT_EQ(cursor.getInt("金额点击数"), 2);
}

TEST_F(LearningTest, NamesAreOfferedMostCountedFirst) {
    // 自己 is what the list offers before any name is learned.
    EXPECT_EQ(listPersonNames(cursor).value(), (std::vector<std::string>{"自己"}));
    ASSERT_TRUE(learnPersonName(cursor, "爸爸"));
    ASSERT_TRUE(learnPersonName(cursor, "妈妈"));
    ASSERT_TRUE(learnPersonName(cursor, "妈妈"));
    EXPECT_EQ(listPersonNames(cursor).value(), (std::vector<std::string>{"妈妈", "爸爸"}));
    // The table keeps insertion order, while the offered list is ordered by count.
    EXPECT_EQ(rows("home_names", "操作员名字", "操作员点击数"),
              (Rows{{"爸爸", "1"}, {"妈妈", "2"}}));

    ASSERT_TRUE(deletePersonName(cursor, "妈妈"));
    EXPECT_EQ(listPersonNames(cursor).value(), (std::vector<std::string>{"爸爸"}));
}

// With a limit of 17, d20 down to d4 are offered (20 − 17 + 1 = 4). Income, which learned nothing,
// offers nothing.
TEST_F(LearningTest, DescriptionsComeMostCountedFirstUpToTheLimit) {
    // Description i is counted i times.
    for (int i = 1; i <= 20; ++i) {
        for (int n = 0; n < i; ++n) {
            ASSERT_TRUE(
                learnFrequentInputs(cursor, EntryKind::Expense, 1, "d" + std::to_string(i)));
        }
    }
    const auto top = frequentDescriptions(cursor, EntryKind::Expense, 17).value();
    ASSERT_EQ(top.size(), 17u);
    EXPECT_EQ(top.front(), "d20");
    EXPECT_EQ(top.back(), "d4");
    EXPECT_TRUE(frequentDescriptions(cursor, EntryKind::Income, 17).value().empty());
}

TEST_F(LearningTest, AForgottenDescriptionIsOfferedNoMoreInItsKindOnly) {
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 1, "体检"));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 1, "检"));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 1, "检\n"));
    ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Income, 1, "检"));
    // Forgetting removes 检 and 检\n, which match after trimming, but not 体检. The income table is
    // untouched.
    ASSERT_TRUE(forgetDescription(cursor, EntryKind::Expense, "检"));
    EXPECT_EQ(frequentDescriptions(cursor, EntryKind::Expense, 17).value(),
              (std::vector<std::string>{"体检"}));
    EXPECT_EQ(frequentDescriptions(cursor, EntryKind::Income, 17).value(),
              (std::vector<std::string>{"检"}));
}

TEST_F(LearningTest, AwkwardTextsAreCountedExactly) {
    // Quotes, percent signs, underscores and SQL punctuation are kept as literal text. Learning
    // each twice gives one row with count 2.
    for (const std::string text : {"it's 100% \"ok\"", "a_b", "x' OR '1'='1", "--;"}) {
        ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 1, text));
        ASSERT_TRUE(learnFrequentInputs(cursor, EntryKind::Expense, 1, text));
        ASSERT_TRUE(learnPersonName(cursor, text));
    }
    ASSERT_TRUE(learnPersonName(cursor, "a%b"));
    const auto descriptions = frequentDescriptions(cursor, EntryKind::Expense, 10).value();
    EXPECT_EQ(descriptions.size(), 4u);
    EXPECT_EQ(rows("home_cyzc", "常用支出事件", "支出事件点击数").front(),
              (std::pair<std::string, std::string>{"it's 100% \"ok\"", "2"}));
    // The underscore in a_b matches only a_b, so a%b stays and 4 of the 5 names remain.
    ASSERT_TRUE(deletePersonName(cursor, "a_b"));
    EXPECT_EQ(listPersonNames(cursor).value().size(), 4u);  // a%b stays
}

}  // namespace
}  // namespace pennywren
