#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// Numbers little-endian, a double as its IEEE 754 bits, a string as its u32
// byte count and its bytes: the same bytes on every computer.
class ByteWriter {
  public:
    void u8(std::uint8_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void i64(std::int64_t value);
    void f64(double value);
    // A string longer than 4 GiB cannot be written; trying stops the program.
    void string(std::string_view value);

    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Reads what a ByteWriter wrote. The first field that is cut short or runs past
// the end marks the reader failed: from then on every getter gives zero or an
// empty string, ok() is false and status() is Damaged, so a caller reads all
// fields and looks once. It reads the bytes in place: they must outlive it.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int64_t i64();
    double f64();
    std::string string();

    bool ok() const { return ok_; }
    // Damaged once a field failed; ok otherwise.
    Status status() const;
    // Whether every byte was read and nothing failed.
    bool atEnd() const { return ok_ && offset_ == bytes_.size(); }

  private:
    // The next `count` bytes, or an empty view and the reader failed.
    std::string_view take(std::size_t count);
    std::uint64_t little(std::size_t count);

    std::string_view bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace pennywren
