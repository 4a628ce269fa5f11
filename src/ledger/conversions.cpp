/*
 * Converts numbers, truth values and dates to text and reads numbers and dates back. Number
 * reading first maps full-width forms through asciiNumberForms. leadingNumber then scans the
 * longest decimal prefix and hands it to std::from_chars. textToNumber and textToWholeNumber turn
 * no number or an infinity into 0, and textToWholeNumber also clamps. Dates are read by a
 * DateReader moving forward over one text, which tries the colon time form on a copy before the
 * hanzi one.
 */
#include "ledger/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace pennywren {

bool isNonZeroAmount(double amount) { return std::fabs(amount) > kAmountTolerance; }

std::string numberText(double value) {
    if (value == 0.0) return "0";  // also turns -0 into "0"
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, result.ptr);
}

std::string wholeNumberText(long long value) { return std::to_string(value); }

std::string truthText(bool value) { return value ? "真" : "假"; }

std::string dateTimeText(const DateTime& t) {
    std::string text = std::to_string(t.year) + "年" + std::to_string(t.month) + "月" +
                       std::to_string(t.day) + "日";
    // Time parts are written down to the smallest non-zero one. For example, 9:00:05 gives 9时0分5秒,
    // and midnight adds nothing.
    if (t.second != 0) {
        text += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" +
                std::to_string(t.second) + "秒";
    } else if (t.minute != 0) {
        text += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分";
    } else if (t.hour != 0) {
        text += std::to_string(t.hour) + "时";
    }
    return text;
}

// Full-width forms U+FF01..U+FF5E are EF BC 81..EF BD 9E in UTF-8; the
// ideographic space U+3000 is E3 80 80.
std::string asciiNumberForms(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // i + 2 < size ensures all three bytes exist before byte(1) and byte(2) are read.
        if (i + 2 < text.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) {
            // Worked example: EF BC 91 gives 0xFF00 + (0 << 6) + 0x11 = U+FF11, and subtracting
            // 0xFEE0 gives '1'. With BD as the middle byte, its low bit adds 0x40.
            const unsigned codePoint = 0xFF00u + ((byte(1) & 0x03u) << 6) + (byte(2) & 0x3Fu);
            const char ascii = static_cast<char>(codePoint - 0xFEE0u);
            // Full-width characters outside this list, such as letters other than e and E, fall
            // through and are copied byte by byte unchanged.
            if (codePoint >= 0xFF01 && codePoint <= 0xFF5E &&
                std::string_view("0123456789+-.eE,:/").find(ascii) != std::string_view::npos) {
                out += ascii;
                i += 3;
                continue;
            }
        }
        if (i + 2 < text.size() && byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
            out += ' ';
            i += 3;
            continue;
        }
        out += text[i++];
    }
    return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> leadingNumber(std::string_view text) {
    const std::string s = asciiNumberForms(text);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    // Tells overflow from underflow later, when from_chars reports a value out of range.
    bool wholePartNonZero = false;
    while (i < s.size() && isDigit(s[i])) {
        wholePartNonZero = wholePartNonZero || s[i] != '0';
        ++i, ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // A point alone or a lone sign is no number, while ".5" and "5." both count.
    if (digits == 0) return std::nullopt;
    int exponentSign = 0;
    // An exponent is taken only with at least one digit, so in "3e" or "3e+" the number ends
    // before the e.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negative = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
            exponentSign = negative ? -1 : 1;
        }
    }
    std::size_t from = start;
    // s[from] is in range here, because digits > 0 means at least one character follows start.
    if (s[from] == '+') ++from;  // from_chars takes no plus sign
    double value = 0.0;
    const auto result = std::from_chars(s.data() + from, s.data() + i, value);
    if (result.ec == std::errc()) return value;
    // Out of range: too large unless the number is a tiny fraction.
    const bool tooLarge = exponentSign > 0 || (exponentSign == 0 && wholePartNonZero);
    if (!tooLarge) return 0.0;
    const double infinity = std::numeric_limits<double>::infinity();
    return s[start] == '-' ? -infinity : infinity;
}

double textToNumber(std::string_view text) {
    const auto number = leadingNumber(text);
    return number && std::isfinite(*number) ? *number : 0.0;
}

// Worked example: 10.999999999999998 prints as "11", reads back as 11 and stays 11, where
// truncating it directly would give 10.
double cutSum(double sum) { return std::trunc(textToNumber(numberText(sum))); }

long long textToWholeNumber(std::string_view text) {
    const double value = std::trunc(textToNumber(text));
    // Values at or beyond ±9.2e18 clamp to the long long limits; 9.2e18 is below 2^63, so the cast
    // below stays in range.
    constexpr double kLimit = 9.2e18;
    if (value >= kLimit) return std::numeric_limits<long long>::max();
    if (value <= -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

namespace {

// A small reader over a date text; each step consumes input only on success.
class DateReader {
  public:
    explicit DateReader(std::string_view text) : text_(text) {}

    std::optional<int> number() {
        std::size_t end = pos_;
        while (end < text_.size() && isDigit(text_[end]) && end - pos_ < 6) ++end;
        if (end == pos_) return std::nullopt;
        int value = 0;
        std::from_chars(text_.data() + pos_, text_.data() + end, value);
        pos_ = end;
        return value;
    }
    bool take(std::string_view token) {
        if (text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// "9:04" or "9:04:05"
bool readColonTime(DateReader& in, DateTime& t) {
    const auto hour = in.number();
    if (!hour || !in.take(":")) return false;
    const auto minute = in.number();
    if (!minute) return false;
    t.hour = *hour;
    t.minute = *minute;
    if (in.take(":")) {
        const auto second = in.number();
        if (!second) return false;
        t.second = *second;
    }
    return true;
}

// "9时", "9时4分" or "9时4分5秒"
bool readHanziTime(DateReader& in, DateTime& t) {
    const auto hour = in.number();
    // Minutes and seconds are optional, but a number once read must have its unit, so "9时4" fails.
    if (!hour || !in.take("时")) return false;
    t.hour = *hour;
    if (const auto minute = in.number()) {
        if (!in.take("分")) return false;
        t.minute = *minute;
        if (const auto second = in.number()) {
            if (!in.take("秒")) return false;
            t.second = *second;
        }
    }
    return true;
}

bool readTime(DateReader& in, DateTime& t) {
    // The colon form is tried on a copy, so its partial reads are dropped when it fails, and the
    // hanzi form starts from the same place.
    DateReader colonForm = in;
    if (readColonTime(colonForm, t)) {
        in = colonForm;
        return true;
    }
    return readHanziTime(in, t);
}

}  // namespace

DateTime textToDateTime(std::string_view text) {
    DateReader in(text);
    in.skipBlanks();
    DateTime t{};
    const auto year = in.number();
    if (!year) return kNoDate;
    t.year = *year;

    bool hanzi = false;
    std::string_view separator;
    if (in.take("年")) {
        hanzi = true;
    } else if (in.take("/")) {
        separator = "/";
    } else if (in.take("-")) {
        separator = "-";
    } else {
        return kNoDate;
    }
    const auto month = in.number();
    if (!month || !(hanzi ? in.take("月") : in.take(separator))) return kNoDate;
    const auto day = in.number();
    if (!day) return kNoDate;
    if (hanzi) in.take("日");
    t.month = *month;
    t.day = *day;

    in.skipBlanks();
    // A date alone is accepted. Anything after it must be a full time followed only by blanks, and
    // isValid then checks the ranges.
    if (!in.atEnd() && !readTime(in, t)) return kNoDate;
    in.skipBlanks();
    if (!in.atEnd() || !isValid(t)) return kNoDate;
    return t;
}

}  // namespace pennywren
