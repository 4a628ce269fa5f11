/*
 * Tests the conversion from UTF-8 to GB18030 and back, and gbWidth, the number of bytes a text
 * takes once it is in GB18030.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(Gb18030, GbkCharactersTakeTheirGbkBytes) {
    const auto bytes = utf8ToGb18030("支出A");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes,
              "\xD6\xA7\xB3\xF6"
              "A");
}

TEST(Gb18030, CharactersOutsideGbkSurviveARoundTrip) {
    // These characters lie beyond GBK and take four-byte GB18030 sequences, so they test the path
    // that GBK alone cannot encode.
    for (const std::string text : {"😀", "𠀀", "奶粉 😀 𪚥 ok"}) {
        const auto encoded = utf8ToGb18030(text);
        ASSERT_TRUE(encoded) << text;
        const auto decoded = gb18030ToUtf8(*encoded);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, text);
    }
}

TEST(Gb18030, InvalidInputIsAnError) {
    EXPECT_FALSE(utf8ToGb18030("\xFF\xFE"));
    EXPECT_FALSE(gb18030ToUtf8("\x81"));  // a lead byte without its trail
}

TEST(GbWidth, CountsBytesInGb18030) {
    const struct {
        const char* text;
        std::size_t width;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"支出", 4}, {"收入2", 5}, {"😀", 4}, {"，", 2}, {"\xFF", 1},
    };
    // A 3-byte UTF-8 character such as 支 counts as 2 and an emoji as 4, and the invalid byte \xFF
    // still counts as 1 instead of failing.
    for (const auto& c : cases) EXPECT_EQ(gbWidth(c.text), c.width) << c.text;
}

}  // namespace
}  // namespace pennywren
