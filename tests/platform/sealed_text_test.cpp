/*
 * Tests SealingKey. derive makes a key with a new salt each time, and deriveFor rebuilds a key
 * from a password and the salt held in an existing sealed text. open gives back the plain text
 * only for the matching key and says Damaged for any altered or malformed input.
 */
#include "platform/sealed_text.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(SealedText, OnlyTheKeyOfTheSamePasswordAndSaltOpensIt) {
    const auto key = SealingKey::derive("geheim");
    ASSERT_TRUE(key);
    for (const std::string& plain :
         {std::string(), std::string("第一行\r\n第二行 😀"), std::string(100000, 'x')}) {
        const auto sealed = key->seal(plain);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(isSealedText(*sealed));
        EXPECT_EQ(*key->open(*sealed), plain);
        EXPECT_NE(*key->seal(plain), *sealed);  // a fresh nonce every time
    }
    const std::string sealed = *key->seal("第一行");
    // The plain text does not appear anywhere in the sealed form.
    EXPECT_EQ(sealed.find("第一行"), std::string::npos);
    EXPECT_EQ(*SealingKey::deriveFor("geheim", sealed)->open(sealed), "第一行");
    EXPECT_EQ(SealingKey::deriveFor("Geheim", sealed)->open(sealed).status().code(),
              StatusCode::Damaged);
    // The same password with another salt is another key.
    EXPECT_FALSE(SealingKey::derive("geheim")->open(sealed));
}

TEST(SealedText, AnythingButAWholeSealIsRefusedAsDamaged) {
    const auto key = SealingKey::derive("geheim");
    ASSERT_TRUE(key);
    const std::string sealed = *key->seal("第一行");
    std::string flipped = sealed;
    // The character picked is 'A' unless the character is already 'A', so the copy always differs
    // in exactly one place.
    flipped[flipped.size() - 10] = flipped[flipped.size() - 10] == 'A' ? 'B' : 'A';
    // sealed.substr(19) drops the 19-character 'pennywren-sealed:1:' prefix, so in that case only
    // the version digit changes.
    const std::string cases[] = {
        flipped,
        sealed.substr(0, sealed.size() - 8),        // cut short
        "pennywren-sealed:2:" + sealed.substr(19),  // another version
        "pennywren-sealed:1:不是base64",
        "pennywren-sealed:1:",
        "第一行",  // plain text
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(key->open(text).status().code(), StatusCode::Damaged) << text;
    }
    EXPECT_FALSE(isSealedText("第一行"));
    // deriveFor finds no salt in text that is not sealed, and reports Damaged.
    EXPECT_EQ(SealingKey::deriveFor("geheim", "第一行").status().code(), StatusCode::Damaged);
}

}  // namespace
}  // namespace pennywren
