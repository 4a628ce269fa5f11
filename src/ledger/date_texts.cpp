/*
 * Builds the date texts used for Entries: the sortable timestamp, the year, month and day grouping
 * keys cut from it, the database's date-time form, and the Chinese greeting.
 */
#include "ledger/date_texts.h"

#include <array>
#include <cstdio>

#include "ledger/conversions.h"
#include "ledger/text_helpers.h"

namespace pennywren {

std::string twoDigits(std::string_view text) {
    // Only a one-byte text is padded: "7" becomes "07", while an empty or three-byte text comes
    // back unchanged.
    return text.size() == 1 ? "0" + std::string(text) : std::string(text);
}

std::string timestampText(const DateTime& t) {
    const auto part = [](int value) { return twoDigits(std::to_string(value)); };
    return std::to_string(t.year) + "/" + part(t.month) + "/" + part(t.day) + " " + part(t.hour) +
           ":" + part(t.minute) + ":" + part(t.second);
}

std::string nowText(const DateTime& now) { return timestampText(now); }

DateKeys dateKeysOf(std::string_view timestamp) {
    DateKeys keys;
    keys.day = textBefore(timestamp, " ");
    keys.year = textBefore(timestamp, "/");
    // For "2010/05/19 08:05:09": day "2010/05/19", year "2010", and month "2010" + "/" + "05" =
    // "2010/05".
    keys.month = keys.year + "/" + textBefore(textAfter(timestamp, "/"), "/");
    return keys;
}

DateKeys dateKeys(const DateTime& t) { return dateKeysOf(timestampText(t)); }

std::string previousMonthKey(std::string_view monthKey) {
    // The first of the month is parsed, so stepping back one month never lands on a day the
    // earlier month lacks.
    const DateTime first = textToDateTime(replaceAll(std::string(monthKey), "/", "年") + "月01日");
    return dateKeys(addMonths(first, -1)).month;
}

std::string todayText(const DateTime& now) {
    static constexpr std::array<const char*, 7> kWeekdays = {"日", "一", "二", "三",
                                                             "四", "五", "六"};
    std::string day = dateKeys(now).day;
    day.replace(day.find('/'), 1, "年");
    day.replace(day.find('/'), 1, "月");
    return "今天是" + day + "日,星期" + kWeekdays[weekday(now)];
}

std::string storedDateTimeText(const DateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

bool isRangeRefused(const DateTime& from, const DateTime& to) {
    // The times of day are dropped first, so a range that ends earlier on the same day still
    // counts as one day and is accepted.
    return secondsBetween(dateOnly(from), dateOnly(to)) < 0;
}

}  // namespace pennywren
