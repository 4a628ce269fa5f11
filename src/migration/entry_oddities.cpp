/*
 * Checks one old-format ledger entry against the rules the program's entries keep, and turns the
 * findings into a message. entryOddities reads the row by the Column positions and collects the
 * columns that are NULL, NaN or negative zero. It also checks whether the timestamp text is in
 * canonical form, whether the day, month and year keys and the date column agree with it, and
 * whether both amounts are set. describeOddEntry writes one clause per oddity, in the order they
 * were found.
 */
#include "migration/entry_oddities.h"

#include <algorithm>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "migration/old_ledger.h"

namespace pennywren {

namespace {

// Positions in the row, matching the column order of oldEntryTable().
enum Column { kId, kTimestamp, kExpense, kIncome, kNote, kPerson, kDay, kMonth, kYear, kDate };

const std::string* textAt(const std::vector<JetValue>& entry, Column column) {
    return std::get_if<std::string>(&entry[column]);
}

bool nonZero(const JetValue& amount) {
    const auto* number = std::get_if<double>(&amount);
    // A non-number amount counts as non-zero unless it is NULL.
    return number ? isNonZeroAmount(*number) : !isNull(amount);
}

bool isNaN(const JetValue& value) {
    if (const auto* number = std::get_if<double>(&value)) return std::isnan(*number);
    // A date counts as NaN when its day count is.
    if (const auto* date = std::get_if<JetDate>(&value)) return std::isnan(date->days);
    return false;
}

bool isNegativeZero(const JetValue& value) {
    const auto* number = std::get_if<double>(&value);
    // True only for -0.0; 0.0 compares equal but has no sign bit.
    return number && *number == 0 && std::signbit(*number);
}

// Whether the non-null keys are those the timestamp gives.
bool keysMatch(const std::vector<JetValue>& entry, const std::string& timestamp) {
    // NULL keys pass; a key stored as anything but the expected text fails.
    const DateKeys keys = dateKeysOf(timestamp);
    const std::pair<Column, const std::string*> expected[] = {
        {kDay, &keys.day}, {kMonth, &keys.month}, {kYear, &keys.year}};
    for (const auto& [column, key] : expected) {
        if (isNull(entry[column])) continue;
        const std::string* stored = textAt(entry, column);
        if (!stored || *stored != *key) return false;
    }
    return true;
}

}  // namespace

OddEntry entryOddities(const std::vector<JetValue>& entry) {
    OddEntry odd;
    // The id stays at its default when the column is not an integer.
    if (const auto* id = std::get_if<long long>(&entry[kId])) odd.id = *id;
    const auto& columns = oldEntryTable().columns;
    // The id column is skipped; every later column is checked for NULL.
    for (std::size_t c = kTimestamp; c < entry.size(); ++c) {
        if (isNull(entry[c])) odd.nullColumns.emplace_back(columns[c]);
    }
    if (!odd.nullColumns.empty()) odd.oddities.push_back(EntryOddity::NullValues);
    for (Column column : {kExpense, kIncome, kDate}) {
        if (isNaN(entry[column])) odd.nanColumns.emplace_back(columns[column]);
    }
    if (!odd.nanColumns.empty()) odd.oddities.push_back(EntryOddity::NotANumber);
    for (Column column : {kExpense, kIncome}) {
        if (isNegativeZero(entry[column])) odd.negativeZeroColumns.emplace_back(columns[column]);
    }
    if (!odd.negativeZeroColumns.empty()) odd.oddities.push_back(EntryOddity::NegativeZero);

    const std::string* timestamp = textAt(entry, kTimestamp);
    const DateTime when = timestamp ? textToDateTime(*timestamp) : kNoDate;
    // A timestamp that cannot be read, or that timestampText would write differently, is DateForm.
    // The key and date checks then run only for timestamps in canonical form.
    if (timestamp && (when == kNoDate || timestampText(when) != *timestamp)) {
        odd.oddities.push_back(EntryOddity::DateForm);
    } else if (timestamp) {
        if (!keysMatch(entry, *timestamp)) odd.oddities.push_back(EntryOddity::KeysDiffer);
        const SqlValue date = storedValue(entry[kDate]);
        // NULL and NaN dates are left out here; a NaN date is already NotANumber.
        if (!date.isNull() && !isNaN(entry[kDate]) &&
            date != SqlValue(storedDateTimeText(dateOnly(when)))) {
            odd.oddities.push_back(EntryOddity::DateTimeDiffers);
        }
    }
    if (nonZero(entry[kExpense]) && nonZero(entry[kIncome])) {
        odd.oddities.push_back(EntryOddity::BothAmounts);
    }
    return odd;
}

}  // namespace pennywren

namespace pennywren {

namespace {

bool isAmount(const std::string& column) {
    return column == schema::entry::kExpense || column == schema::entry::kIncome;
}

std::string listed(const std::vector<std::string>& columns) {
    std::string text;
    // Joins with "、" and no separator before the first: {"A", "B"} gives "A、B".
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "、" : "") + columns[i];
    return text;
}

}  // namespace

// Clauses are joined by "; " in the order of entry.oddities; no oddities gives an empty text.
std::string describeOddEntry(const OddEntry& entry) {
    std::string text;
    for (EntryOddity oddity : entry.oddities) {
        if (!text.empty()) text += "; ";
        switch (oddity) {
            case EntryOddity::NullValues:
                text += listed(entry.nullColumns) + " 为空值 (NULL)";
                break;
            case EntryOddity::DateForm:
                text += "我的日期不是 YYYY/MM/DD hh:mm:ss 的形式";
                break;
            case EntryOddity::KeysDiffer:
                text += "我的日、我的月或我的年与我的日期不符";
                break;
            case EntryOddity::DateTimeDiffers:
                text += "我的时间不是我的日期当天的 0 点";
                break;
            case EntryOddity::BothAmounts:
                text += "支出和收入都不为零";
                break;
            case EntryOddity::NotANumber:
                text += listed(entry.nanColumns) + " 不是数字 (NaN), 已存为空值 (NULL)";
                // The note on totals is added only when an amount column is among the NaN columns.
                if (std::any_of(entry.nanColumns.begin(), entry.nanColumns.end(), isAmount)) {
                    text += ", 不计入合计";
                }
                break;
            case EntryOddity::NegativeZero:
                text += listed(entry.negativeZeroColumns) + " 为 -0, 已存为 0";
                break;
        }
    }
    return text;
}

}  // namespace pennywren
