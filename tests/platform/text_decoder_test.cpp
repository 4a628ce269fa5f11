/*
 * Feeds byte strings to a TextDecoder piece by piece. It checks that the decoded text, or the
 * first refusal message, comes out the same however the bytes are cut. Malformed UTF-8 is refused
 * with the number of the line it sits on, and GB18030 text made by utf8ToGb18030 decodes back to
 * the same UTF-8.
 */
#include "platform/text_decoder.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace pennywren {
namespace {

// Decodes the bytes in pieces of the given size; the text, or the refusal.
std::string decoded(TextEncoding encoding, const std::string& bytes, std::size_t piece) {
    TextDecoder decoder(encoding);
    std::string text;
    // substr stops at the end of the string, so the last piece may be shorter than piece. A piece
    // of 0 would never advance, so every caller passes at least 1.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (Status s = decoder.decode(std::string_view(bytes).substr(at, piece), text); !s) {
            return s.message();
        }
    }
    // finish runs only after every piece was accepted, so the decoder can judge bytes it still
    // holds after the last piece.
    if (Status s = decoder.finish(); !s) return s.message();
    return text;
}

TEST(TextDecoder, TakesOnlyWellFormedTextWhereverThePiecesAreCut) {
    const std::string bad = " (不是 UTF-8 文字)";
    const struct {
        std::string bytes;
        std::string result;
    } cases[] = {
        {"a奶粉😀𠀀\r\n", "a奶粉😀𠀀\r\n"},
        {"ok\n\xC0\xAF", "第2行有无法识别的字节" + bad},            // an overlong "/"
        {"\r\n\r\xED\xA0\x80", "第3行有无法识别的字节" + bad},      // a surrogate
        {"\n\n\n\xF4\x90\x80\x80", "第4行有无法识别的字节" + bad},  // beyond U+10FFFF
        {"a\xE5\xA5", "第1行有无法识别的字节" + bad},               // cut short at the end
        {"\x80", "第1行有无法识别的字节" + bad},
    };
    for (const auto& c : cases) {
        // Three cuts are tried: all at once (size + 1, so the single substr takes everything), one
        // byte at a time, and two bytes, which splits most multi-byte sequences.
        for (std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{2}}) {
            EXPECT_EQ(decoded(TextEncoding::Utf8, c.bytes, piece), c.result) << c.bytes;
        }
    }
}

TEST(TextDecoder, ConvertsGb18030CutAnywhere) {
    const std::string text = "日期,奶粉 😀\n𠀀";
    const std::string bytes = utf8ToGb18030(text).value();
    for (std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{3}}) {
        EXPECT_EQ(decoded(TextEncoding::Gb18030, bytes, piece), text);
    }
    EXPECT_EQ(decoded(TextEncoding::Gb18030, "a\nb\n\xFF", 2),
              "第3行有无法识别的字节 (不是 GB18030 文字)");
}

}  // namespace
}  // namespace pennywren
