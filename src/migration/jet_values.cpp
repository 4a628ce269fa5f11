/*
 * Decodes Jet's little-endian numbers and date-times and maps each JetValue to the SqlValue stored
 * in the new file, turning dates into text through a civil-calendar conversion.
 */
#include "migration/jet_values.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pennywren {

namespace {

constexpr long long kSecondsPerDay = 86400;
// Days from 0000-03-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr long long kJetEpochDays = 693899;

// Year, month and day of a day counted from 0000-03-01 (Hinnant's civil_from_days).
void civilDate(long long days, long long& year, int& month, int& day) {
    // Counting in 400-year eras of 146097 days keeps the arithmetic exact; negative day counts are
    // floored into the previous era.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

long long jetWhole(std::string_view bytes) {
    std::uint64_t value = 0;
    // Bytes are taken from last to first, so byte 0 ends up lowest.
    for (std::size_t i = bytes.size(); i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    // Sign-extend from the width the file gave.
    const unsigned bits = static_cast<unsigned>(bytes.size() * 8);
    // Example: FE FF gives 0xFFFE with bit 15 set, so the upper bits are filled and the result is
    // -2; eight bytes need no extension.
    if (bits > 0 && bits < 64 && (value >> (bits - 1)) & 1) value |= ~std::uint64_t(0) << bits;
    return static_cast<long long>(value);
}

double jetDouble(std::string_view bytes) {
    std::uint64_t bits = 0;
    // Exactly eight bytes are read; decode has already checked that the field has that width.
    for (std::size_t i = 8; i-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<double>(bits);
}

std::optional<std::string> jetDateText(JetDate date) {
    // Before the epoch the whole part counts back and the fraction still
    // runs forward: -1.25 is 1899-12-29 06:00.
    if (!std::isfinite(date.days) || std::fabs(date.days) > 3e6) return std::nullopt;
    const double whole = std::trunc(date.days);
    // The fraction's absolute value is added as seconds, so -1.25 gives -86400 + 21600 = -64800.
    // The division below floors that to day -1 with 21600 seconds left, which is 06:00. Rounding
    // 0.999999 gives 86400 seconds, which carries into the next day at 00:00:00.
    const long long seconds = static_cast<long long>(whole) * kSecondsPerDay +
                              std::llround(std::fabs(date.days - whole) * kSecondsPerDay);
    const long long days = seconds >= 0 ? seconds / kSecondsPerDay
                                        : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const long long ofDay = seconds - days * kSecondsPerDay;
    long long year = 0;
    int month = 0;
    int day = 0;
    civilDate(days + kJetEpochDays, year, month, day);
    // The year must fit in four printed digits.
    if (year < 100 || year > 9999) return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld", year, month, day,
                  ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
    return std::string(text);
}

SqlValue storedValue(const JetValue& value) {
    struct Stored {
        SqlValue operator()(std::monostate) const { return {}; }
        SqlValue operator()(long long v) const { return v; }
        SqlValue operator()(double v) const { return v; }
        SqlValue operator()(const std::string& v) const { return v; }
        SqlValue operator()(const Blob& v) const { return v; }
        SqlValue operator()(JetDate v) const {
            const auto text = jetDateText(v);
            // A date outside the range keeps its raw day count.
            return text ? SqlValue(*text) : SqlValue(v.days);
        }
    };
    return std::visit(Stored{}, value);
}

}  // namespace pennywren
