/*
 * Encodes integers, doubles and length-prefixed strings as little-endian bytes and reads them
 * back. ByteWriter appends each field through appendLittle. ByteReader pulls each field through
 * take, which advances an offset. On any shortfall take sets a failure flag that stays set, so
 * every later field decodes from no bytes and yields zero or an empty string.
 */
#include "sharing/byte_codec.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace pennywren {

namespace {

// Low byte first, and bytes above `count` are dropped: 0x0102 with count 4 gives 02 01 00 00.
void appendLittle(std::string& bytes, std::uint64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<char>(value & 0xff));
        value >>= 8;
    }
}

}  // namespace

void ByteWriter::u8(std::uint8_t value) { appendLittle(bytes_, value, 1); }
void ByteWriter::u32(std::uint32_t value) { appendLittle(bytes_, value, 4); }
void ByteWriter::u64(std::uint64_t value) { appendLittle(bytes_, value, 8); }
void ByteWriter::i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
void ByteWriter::f64(double value) { u64(std::bit_cast<std::uint64_t>(value)); }

void ByteWriter::string(std::string_view value) {
    if (value.size() > std::numeric_limits<std::uint32_t>::max()) std::abort();
    u32(static_cast<std::uint32_t>(value.size()));
    bytes_.append(value);
}

std::string_view ByteReader::take(std::size_t count) {
    // Compared as a remainder so a huge count cannot wrap offset_ + count; offset_ never passes
    // the size, so the subtraction cannot underflow.
    if (!ok_ || count > bytes_.size() - offset_) {
        ok_ = false;
        return {};
    }
    const std::string_view taken = bytes_.substr(offset_, count);
    offset_ += count;
    return taken;
}

std::uint64_t ByteReader::little(std::size_t count) {
    const std::string_view bytes = take(count);
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i - 1]);
    }
    return value;
}

std::uint8_t ByteReader::u8() { return static_cast<std::uint8_t>(little(1)); }
std::uint32_t ByteReader::u32() { return static_cast<std::uint32_t>(little(4)); }
std::uint64_t ByteReader::u64() { return little(8); }
std::int64_t ByteReader::i64() { return static_cast<std::int64_t>(u64()); }
double ByteReader::f64() { return std::bit_cast<double>(u64()); }

std::string ByteReader::string() {
    // A failed length reads as 0, and take(0) on a failed reader still gives an empty view.
    const std::uint32_t length = u32();
    return std::string(take(length));
}

Status ByteReader::status() const {
    return ok_ ? Status::ok() : Status::damaged("共享记录的内容不完整, 无法读出");
}

}  // namespace pennywren
