/*
 * Checks the low-level value decoding used when reading old-format files. The cases cover Jet 4
 * UTF-16 and compressed text, Jet 3 text in a given code page, and date values stored as days,
 * shown to the second. Malformed text gets replacement characters, and out-of-range dates give no
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "migration/jet_text.h"
#include "migration/jet_values.h"

namespace pennywren {
namespace {

// Turns byte values into a string; values above 127 become the matching char bit pattern.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}

// jet4Text never fails. An unpaired surrogate or a trailing odd byte becomes U+FFFD, and in
// compressed text a zero byte switches to two-byte units for what follows.
TEST(JetText, Jet4TextKeepsEveryCharacter) {
    const struct {
        const char* what;
        std::string stored;
        std::string text;
    } cases[] = {
        {"UTF-16LE", bytes({0x1F, 0x75, 0xE5, 0x65}), "生日"},
        {"a surrogate pair", bytes({0xCB, 0x86, 0x3C, 0xD8, 0x82, 0xDF}), "蛋🎂"},
        {"compressed", bytes({0xFF, 0xFE, '2', '0', '1', '0', '/', '0', '5'}), "2010/05"},
        {"compressed, then UTF-16 after a zero byte",
         bytes({0xFF, 0xFE, 'a', 0xE9, 0x00, 0x1F, 0x75, 0x00, 'b'}), "aé生b"},
        {"a lone high surrogate", bytes({0x3C, 0xD8, 'x', 0x00}), "\uFFFDx"},
        {"a lone low surrogate", bytes({0x82, 0xDF}), "\uFFFD"},
        {"an odd last byte", bytes({'a', 0x00, 'b'}), "a\uFFFD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(jet4Text(c.stored), c.text) << c.what;
}

// Code page 936 is the Windows Chinese page. Code page 0 still reads byte 0xE9 as é. A lone lead
// byte that cannot finish a character gives a Damaged status instead of text.
TEST(JetText, Jet3TextIsReadInTheFilesCodePage) {
    EXPECT_EQ(*jet3Text(bytes({0xC9, 0xFA, 0xC8, 0xD5}), 936), "生日");
    EXPECT_EQ(*jet3Text(bytes({'c', 0xE9}), 0), "cé");
    EXPECT_EQ(jet3Text(bytes({0x81}), 936).status().code(), StatusCode::Damaged);
}

// Day 0 is 1899-12-30, and the time is rounded to the nearest second, so 39448.999999999 becomes
// the next midnight. For −1.25 the whole part goes back one day to the 29th, and the quarter day
// counts forward, giving 06:00. Values outside years 100 to 9999, infinity and NaN give no text.
TEST(JetText, DatesAreReadToTheSecond) {
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {40317 + (8 * 3600 + 5 * 60 + 9) / 86400.0, "2010-05-19 08:05:09"},
        {39448.999999999, "2008-01-02 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-657434, "0100-01-01 00:00:00"},
        {2958465.9999884, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(jetDateText({c.days}), c.text) << c.days;
    for (double none : {-657435.0, 2958466.0, 1e300, std::nan("")}) {
        EXPECT_FALSE(jetDateText({none})) << none;
    }
}

}  // namespace
}  // namespace pennywren
