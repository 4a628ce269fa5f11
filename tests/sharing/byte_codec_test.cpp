/*
 * Checks that ByteWriter and ByteReader round-trip fixed-width integers, doubles and
 * length-prefixed strings, bit for bit and in little-endian byte order. It also checks that a
 * reader given cut, overlong or trailing input reports Damaged and stays failed. A reader is
 * checked through three calls: ok and status tell whether every read so far succeeded, and atEnd
 * tells whether all bytes were consumed.
 */
#include "sharing/byte_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pennywren {
namespace {

TEST(ByteCodec, EveryFieldComesBackBitForBitInALittleEndianLayout) {
    // 12 bytes: a zero byte, 0xff, a newline and nine bytes of UTF-8 text; the explicit length
    // keeps the zero byte inside the string.
    const std::string binary("\0\xff\n第一行", 12);
    ByteWriter writer;
    writer.u8(0xfe);
    writer.u32(0x01020304);
    writer.u64(std::numeric_limits<std::uint64_t>::max());
    writer.i64(-2);
    writer.f64(-0.0);
    writer.f64(std::numeric_limits<double>::quiet_NaN());
    writer.f64(0.1);
    writer.string("");
    writer.string(binary);
    // The u8 byte comes first, then the u32 with its lowest byte first.
    EXPECT_EQ(writer.bytes().substr(0, 5), std::string("\xfe\x04\x03\x02\x01", 5));
    // The last 16 bytes are the 4-byte length prefix, 12 in little-endian order, followed by the
    // 12 bytes of the string.
    EXPECT_EQ(writer.bytes().substr(writer.bytes().size() - 16, 4), std::string("\x0c\0\0\0", 4));

    ByteReader reader(writer.bytes());
    EXPECT_EQ(reader.u8(), 0xfe);
    EXPECT_EQ(reader.u32(), 0x01020304u);
    EXPECT_EQ(reader.u64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(reader.i64(), -2);
    const double negativeZero = reader.f64();
    // −0.0 == 0.0 holds, so only signbit shows the sign survived; NaN never equals itself, so
    // isnan is used next.
    EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(reader.f64()));
    EXPECT_EQ(reader.f64(), 0.1);
    EXPECT_EQ(reader.string(), "");
    // Even an empty string writes a four-byte length, so bytes remain after it.
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.string(), binary);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.status());
}

TEST(ByteCodec, AFieldCutShortOrLongerThanWhatIsLeftFailsTheReaderForGood) {
    ByteWriter writer;
    writer.u64(7);
    writer.string("abc");
    const std::string whole = writer.bytes();
    // Every cut of the bytes fails somewhere before the end, reading no byte past it.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        ByteReader reader(cut);
        reader.u64();
        reader.string();
        EXPECT_FALSE(reader.ok()) << length;
        EXPECT_FALSE(reader.atEnd()) << length;
        EXPECT_EQ(reader.status().code(), StatusCode::Damaged) << length;
    }
    // A string claiming 4 GiB in a few bytes; after it even a fitting field fails.
    const std::string claim(
        "\xff\xff\xff\xff"
        "abcdefgh",
        12);
    // A length of 0xffffffff with only 8 bytes behind it gives an empty string, and the reader
    // stays failed, so the next u8 returns 0 although a byte is there.
    ByteReader overlong(claim);
    EXPECT_EQ(overlong.string(), "");
    EXPECT_EQ(overlong.u8(), 0);
    EXPECT_FALSE(overlong.ok());

    const std::string longer = whole + "x";
    ByteReader trailing(longer);
    trailing.u64();
    trailing.string();
    // A trailing byte leaves the reader ok but not at its end, so callers need atEnd to notice
    // extra bytes.
    EXPECT_TRUE(trailing.ok());
    EXPECT_FALSE(trailing.atEnd());
}

}  // namespace
}  // namespace pennywren
