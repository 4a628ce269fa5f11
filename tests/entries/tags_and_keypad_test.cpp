/*
 * Checks the fixed expense and income tag trees, which are categories with child tags, and the
 * keypad display that builds amount text from key captions.
 */
#include <gtest/gtest.h>

#include "entries/keypad.h"
#include "entries/tags.h"

namespace pennywren {
namespace {

TEST(Tags, ExpensesHaveThirteenCategoriesAndIncomesEighteenTags) {
    const auto expenses = tagTree(kExpenseTags);
    ASSERT_EQ(expenses.size(), 13u);
    EXPECT_EQ(expenses.front().text, "宝宝日用");
    EXPECT_EQ(expenses.front().children.size(), 14u);
    EXPECT_EQ(expenses.front().children[1], "奶粉");
    EXPECT_EQ(expenses[1].children, (std::vector<std::string>{"产检", "医疗", "补品"}));
    EXPECT_EQ(expenses[8].text, "医疗");
    EXPECT_EQ(expenses.back().text, "其他费用");
    EXPECT_TRUE(expenses.back().children.empty());

    const auto incomes = tagTree(kIncomeTags);
    ASSERT_EQ(incomes.size(), 18u);
    EXPECT_EQ(incomes.front().text, "礼金");
    EXPECT_EQ(incomes.back().text, "其他收入");
    for (const auto& tag : incomes) EXPECT_TRUE(tag.children.empty());
}

// Captions are appended as pressed, with no checking, so "1.." is kept. An empty display shows
// placeholder text while amountText stays empty.
TEST(Keypad, BuildsTextFromTheKeyCaptions) {
    KeypadDisplay withAmount("12");
    withAmount.press("5");
    EXPECT_EQ(withAmount.amountText(), "125");

    KeypadDisplay empty;
    EXPECT_EQ(empty.text(), "未输入");
    empty.press(".");
    empty.press("5");
    EXPECT_EQ(empty.amountText(), ".5");

    KeypadDisplay cleared("7");
    cleared.clear();
    EXPECT_EQ(cleared.text(), "未输入");
    EXPECT_EQ(cleared.amountText(), "");

    KeypadDisplay points;
    for (const char* key : {"1", ".", "."}) points.press(key);
    EXPECT_EQ(points.amountText(), "1..");
}

}  // namespace
}  // namespace pennywren
