/*
 * Tests the conversions between numbers, truth values, date-times and their display texts, and the
 * parsing of typed texts back into numbers and date-times, including full-width characters and the
 * kNoDate value given for unreadable dates.
 */
#include "ledger/conversions.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

// Values with more significant digits are rounded, and values outside the plain range switch to
// exponent form with a two-digit exponent.
TEST(NumberText, WritesAtMostThirteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {250.5, "250.5"},
        {3, "3"},
        {-0.0, "0"},
        {-7.25, "-7.25"},
        {1.0 / 3, "0.3333333333333"},
        {1234567890123.0, "1234567890123"},
        {12345678901234.0, "1.234567890123e+13"},
        {0.00000005, "5e-08"},
        {1e-5, "1e-05"},
    };
    // Rounding to 13 digits hides binary error: 0.1 + 0.2 reads "0.3", and negative zero reads
    // "0".
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(SimpleTexts, WholeNumbersAndTruth) {
    EXPECT_EQ(wholeNumberText(-42), "-42");
    EXPECT_EQ(wholeNumberText(0), "0");
    EXPECT_EQ(truthText(true), "真");
    EXPECT_EQ(truthText(false), "假");
}

TEST(AmountTolerance, TinyAmountsCountAsZero) {
    // Values as small as 5e-8 count as zero; 2e-7 of either sign does not.
    EXPECT_FALSE(isNonZeroAmount(0.00000005));
    EXPECT_TRUE(isNonZeroAmount(0.0000002));
    EXPECT_TRUE(isNonZeroAmount(-0.0000002));
    EXPECT_FALSE(isNonZeroAmount(0));
}

TEST(DateTimeText, DropsTimePartsFromTheSmallestNonZero) {
    const struct {
        DateTime t;
        const char* text;
    } cases[] = {
        {{2010, 5, 3, 0, 0, 0}, "2010年5月3日"},
        {{2010, 5, 3, 9, 0, 0}, "2010年5月3日9时"},
        {{2010, 5, 3, 9, 4, 0}, "2010年5月3日9时4分"},
        {{2010, 5, 3, 9, 4, 5}, "2010年5月3日9时4分5秒"},
        {{2010, 5, 3, 0, 0, 5}, "2010年5月3日0时0分5秒"},
        {{2010, 12, 31, 0, 30, 0}, "2010年12月31日0时30分"},
    };
    // Trailing zero parts are dropped, but zero parts before a non-zero one stay, as in "0时0分5秒".
    for (const auto& c : cases) EXPECT_EQ(dateTimeText(c.t), c.text);
}

TEST(TextToNumber, ReadsTheLongestLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12.5元", 12.5},
        {"１２", 12},           // full-width digits
        {"－３．５", -3.5},     // full-width sign and point
        {"\u3000\u3000７", 7},  // ideographic spaces before
        {"  42", 42},
        {"+8", 8},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1e", 1},  // an exponent without digits is not part of it
        {"2E-2x", 0.02},
        {"-", 0},
        {".", 0},
        {"12abc34", 12},
        {"1,000", 1},
    };
    // Leading ideographic or ASCII spaces are skipped and full-width digits, signs and points are
    // read; the parse stops at the first character that cannot extend the number, so "1,000" gives
    // 1 and "1e" gives 1.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << c.text;
}

TEST(TextToWholeNumber, TruncatesTowardZero) {
    EXPECT_EQ(textToWholeNumber("1.9"), 1);
    EXPECT_EQ(textToWholeNumber("-1.9"), -1);
    EXPECT_EQ(textToWholeNumber("３"), 3);
    EXPECT_EQ(textToWholeNumber("x"), 0);
}

TEST(TextToDateTime, ReadsEveryFormTheProgramWrites) {
    const struct {
        const char* text;
        DateTime t;
    } cases[] = {
        {"2010/05/03 09:04:05", {2010, 5, 3, 9, 4, 5}},
        {"2010/05/03", {2010, 5, 3, 0, 0, 0}},
        {"2010/05/03 9:04", {2010, 5, 3, 9, 4, 0}},
        {"2010-05-03 00:00:00", {2010, 5, 3, 0, 0, 0}},
        {"2010-05-03", {2010, 5, 3, 0, 0, 0}},
        {"2010年5月3日", {2010, 5, 3, 0, 0, 0}},
        {"2010年05月01日", {2010, 5, 1, 0, 0, 0}},
        {"2010年5月3日9时", {2010, 5, 3, 9, 0, 0}},
        {"2010年5月3日9时4分", {2010, 5, 3, 9, 4, 0}},
        {"2010年5月3日9时4分5秒", {2010, 5, 3, 9, 4, 5}},
        {" 2009/12/31 23:59:59 ", {2009, 12, 31, 23, 59, 59}},
    };
    // Slash, dash and Chinese forms are read, with or without time, and surrounding spaces are
    // ignored.
    for (const auto& c : cases) EXPECT_EQ(textToDateTime(c.text), c.t) << c.text;
}

TEST(TextToDateTime, AnythingElseIsTheNoDateValue) {
    for (const char* text : {"", "abc", "2010", "2010/13/01", "2010/02/30", "2010/05/03 25:00",
                             "2010/05/03 09:04:05 x", "2010/05-03", "12.5", "2010年5月"}) {
        // Out-of-range parts, trailing text, mixed separators and incomplete dates all give
        // kNoDate.
        EXPECT_EQ(textToDateTime(text), kNoDate) << text;
    }
    // kNoDate is midnight on 1 January of year 100.
    EXPECT_EQ(kNoDate, (DateTime{100, 1, 1, 0, 0, 0}));
}

TEST(TextToDateTime, RoundTripsItsOwnTexts) {
    const DateTime t{2012, 2, 29, 23, 5, 9};
    // A leap day at 23:05:09 survives a round trip through the display text, as does the same date
    // with no time.
    EXPECT_EQ(textToDateTime(dateTimeText(t)), t);
    EXPECT_EQ(textToDateTime(dateTimeText(dateOnly(t))), dateOnly(t));
}

}  // namespace
}  // namespace pennywren
