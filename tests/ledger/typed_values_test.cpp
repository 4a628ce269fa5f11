/*
 * Checks how typed amounts and dates are read into values. Each case table lists a typed text with
 * the expected reading; the loops read every case and name the failing text.
 */
#include "ledger/typed_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pennywren {
namespace {

// Amounts accept full-width digits, leading spaces, exponents, a leading minus and a trailing 元.
// Thousands separators may be ASCII or full-width commas, but only in groups of three after a lead
// of one to three digits. So "12,5", "1234,567" and "1,2345" count as more than one number, like a
// second dot or a second amount ("12元3角", "5-3"). Text with no digit, or one starting with a
// comma, is not a number.
TEST(TypedAmount, ReadsWhatPeopleTypeAndRefusesTwoNumbersInOne) {
    const struct {
        const char* typed;
        AmountReading reading;
        double value;
    } cases[] = {
        {"12.5", AmountReading::Number, 12.5},
        {"１２", AmountReading::Number, 12},
        {" 3e2", AmountReading::Number, 300},
        {".5", AmountReading::Number, 0.5},
        {"-7", AmountReading::Number, -7},
        {"12元", AmountReading::Number, 12},
        {"12 元", AmountReading::Number, 12},
        {"1,234.5", AmountReading::Number, 1234.5},
        {"1，234.5", AmountReading::Number, 1234.5},
        {"12,345,678", AmountReading::Number, 12345678},
        {"1e-400", AmountReading::Number, 0},
        {"1.2.3", AmountReading::MoreThanOne, 0},
        {"0x10", AmountReading::MoreThanOne, 0},
        {"1..", AmountReading::MoreThanOne, 0},
        {"12,5", AmountReading::MoreThanOne, 0},
        {"1234,567", AmountReading::MoreThanOne, 0},
        {"1,2345", AmountReading::MoreThanOne, 0},
        {"12元3角", AmountReading::MoreThanOne, 0},
        {"5-3", AmountReading::MoreThanOne, 0},
        {"abc", AmountReading::NotANumber, 0},
        {"-", AmountReading::NotANumber, 0},
        {",5", AmountReading::NotANumber, 0},
        {"  ", AmountReading::Empty, 0},
    };
    for (const auto& c : cases) {
        const TypedAmount read = readTypedAmount(c.typed);
        EXPECT_EQ(read.reading, c.reading) << c.typed;
        // The value is checked only for Number readings; for the other readings it is left
        // unchecked.
        if (c.reading == AmountReading::Number) EXPECT_EQ(read.value, c.value) << c.typed;
    }
    // Only the value is checked here: an exponent past the double range gives infinity, while
    // "1e-400" above underflows to 0 and still counts as a number.
    EXPECT_TRUE(std::isinf(readTypedAmount("1e400").value));
}

// Dates may use -, / or . separators, full-width digits and dashes, 年月日 with 时分, eight-digit
// compact dates with an optional four-digit time, or an ISO 'T'. hasTime is set whenever any time
// part is given. Impossible dates are refused, among them 2025-02-29, hour 24 and minute 60.
// Two-digit years, day-first order, three-digit months, a fourth time field and trailing words
// such as 下午 are refused as well.
TEST(TypedDate, ReadsTheShownFormAndTheUsualOnes) {
    const struct {
        const char* typed;
        DateTime when;
        bool hasTime;
    } cases[] = {
        {"2026-09-03 10:15", {2026, 9, 3, 10, 15, 0}, true},
        {"2026-09-03 10:15:30", {2026, 9, 3, 10, 15, 30}, true},
        {"2026/9/3", {2026, 9, 3, 0, 0, 0}, false},
        {"2026-09-03", {2026, 9, 3, 0, 0, 0}, false},
        {"2026.9.3 8:05", {2026, 9, 3, 8, 5, 0}, true},
        {"20260903", {2026, 9, 3, 0, 0, 0}, false},
        {"20260903 1015", {2026, 9, 3, 10, 15, 0}, true},
        {"202609031015", {2026, 9, 3, 10, 15, 0}, true},
        {"20260903 10:15:30", {2026, 9, 3, 10, 15, 30}, true},
        {"2026年9月3日", {2026, 9, 3, 0, 0, 0}, false},
        {"2026年9月3日 10时15分", {2026, 9, 3, 10, 15, 0}, true},
        {" ２０２６－０９－０３ ", {2026, 9, 3, 0, 0, 0}, false},
        {"2026-09-03T10:15:00", {2026, 9, 3, 10, 15, 0}, true},
        {"2024-02-29", {2024, 2, 29, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const auto read = readTypedDate(c.typed);
        // ASSERT stops the test at the first unreadable case, so the two lines after it never read
        // an empty result.
        ASSERT_TRUE(read) << c.typed;
        EXPECT_EQ(read->when, c.when) << c.typed;
        EXPECT_EQ(read->hasTime, c.hasTime) << c.typed;
    }
    for (const char* unreadable :
         {"", "abc", "2026-13-01", "2025-02-29", "2026-09-03 24:00", "2026-09-03 10:60", "26-9-3",
          "2026-09", "2026-09-03 10:15:30:01", "2026-009-03", "3/9/2026", "2026-09-03 下午",
          "202609"}) {
        EXPECT_FALSE(readTypedDate(unreadable)) << unreadable;
    }
}

}  // namespace
}  // namespace pennywren
