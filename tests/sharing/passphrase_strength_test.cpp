/*
 * Checks judgeNewPassphrase against weak and strong examples. For a weak passphrase it expects a
 * Refused status whose message carries the strength estimate and ends with a generated passphrase,
 * which must pass the same judgement. It also checks that generatedPassphrase produces distinct
 * values with a fixed shape.
 */
#include "sharing/passphrase_strength.h"

#include <gtest/gtest.h>

#include <set>

namespace pennywren {
namespace {

TEST(PassphraseStrength, WeakOnesAreRefusedWithTheEstimateAndAGeneratedOneOffered) {
    const struct {
        const char* passphrase;
        bool strong;
    } cases[] = {
        {"1", false},
        {"1234", false},
        {"20100519", false},
        {"password", false},
        {"xiaoming2010", false},
        {"qwertyuiop", false},
        {"一家人", false},  // three common characters: about 33 bits
        {"小明家2024", false},
        {"小明的零花钱2024年", true},
        {"我们一家人的帐本密码", true},
        {"correct horse battery staple", true},
        {"k7pd-3mxa-q9ve", true},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.passphrase);
        const Status judged = judgeNewPassphrase(one.passphrase);
        // On a mismatch, the estimated bits are printed to show how far off the case is.
        EXPECT_EQ(judged.isOk(), one.strong) << passphraseStrengthBits(one.passphrase);
        if (one.strong) continue;
        EXPECT_EQ(judged.code(), StatusCode::Refused);
        EXPECT_NE(judged.message().find("强度估计"), std::string::npos);
        // The offered one is itself strong enough.
        const std::string offered = judged.message().substr(judged.message().rfind(' ') + 1);
        EXPECT_EQ(offered.size(), 14u) << judged.message();
        EXPECT_TRUE(judgeNewPassphrase(offered)) << offered;
    }
    // A zero byte does not hide a weak passphrase behind a strong-looking tail.
    EXPECT_FALSE(judgeNewPassphrase(std::string("1\0correct horse battery staple", 30)));
}

TEST(PassphraseStrength, GeneratedOnesDifferAndUseOnlyUnmistakableSymbols) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string generated = generatedPassphrase();
        ASSERT_EQ(generated.size(), 14u);
        EXPECT_EQ(generated[4], '-');
        EXPECT_EQ(generated[9], '-');
        // 14 characters: three groups of four separated by hyphens at positions 4 and 9, with none
        // of 0, 1, i, l or o.
        EXPECT_EQ(generated.find_first_of("01ilo"), std::string::npos) << generated;
        seen.insert(generated);
    }
    // 50 draws give 50 distinct values.
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace pennywren
