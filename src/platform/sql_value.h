#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pennywren {

using Blob = std::vector<unsigned char>;

// One value that goes into or comes out of a statement: null, a whole number,
// a double, a text or bytes.
class SqlValue {
  public:
    using Variant = std::variant<std::monostate, long long, double, std::string, Blob>;

    SqlValue() = default;
    SqlValue(int value) : value_(static_cast<long long>(value)) {}
    SqlValue(long long value) : value_(value) {}
    SqlValue(double value) : value_(value) {}
    SqlValue(std::string value) : value_(std::move(value)) {}
    SqlValue(std::string_view value) : value_(std::string(value)) {}
    SqlValue(const char* value) : value_(std::string(value)) {}
    SqlValue(Blob value) : value_(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const Variant& variant() const { return value_; }

    friend bool operator==(const SqlValue&, const SqlValue&) = default;

  private:
    Variant value_;
};

}  // namespace pennywren
