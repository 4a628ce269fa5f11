#include "migration/entry_oddities.h"

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "migration/old_ledger.h"

namespace pennywren {

namespace {

enum Column { kId, kTimestamp, kExpense, kIncome, kNote, kPerson, kDay, kMonth, kYear, kDate };

const std::string* textAt(const std::vector<JetValue>& entry, Column column) {
    return std::get_if<std::string>(&entry[column]);
}

bool nonZero(const JetValue& amount) {
    const auto* number = std::get_if<double>(&amount);
    return number ? isNonZeroAmount(*number) : !isNull(amount);
}

// Whether the non-null keys are those the timestamp gives.
bool keysMatch(const std::vector<JetValue>& entry, const std::string& timestamp) {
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
    if (const auto* id = std::get_if<long long>(&entry[kId])) odd.id = *id;
    const auto& columns = oldEntryTable().columns;
    for (std::size_t c = kTimestamp; c < entry.size(); ++c) {
        if (isNull(entry[c])) odd.nullColumns.emplace_back(columns[c]);
    }
    if (!odd.nullColumns.empty()) odd.oddities.push_back(EntryOddity::NullValues);

    const std::string* timestamp = textAt(entry, kTimestamp);
    const DateTime when = timestamp ? textToDateTime(*timestamp) : kNoDate;
    if (timestamp && (when == kNoDate || timestampText(when) != *timestamp)) {
        odd.oddities.push_back(EntryOddity::DateForm);
    } else if (timestamp) {
        if (!keysMatch(entry, *timestamp)) odd.oddities.push_back(EntryOddity::KeysDiffer);
        const SqlValue date = storedValue(entry[kDate]);
        if (!date.isNull() && date != SqlValue(storedDateTimeText(dateOnly(when)))) {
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

std::string describeOddEntry(const OddEntry& entry) {
    std::string text;
    for (EntryOddity oddity : entry.oddities) {
        if (!text.empty()) text += "; ";
        switch (oddity) {
            case EntryOddity::NullValues:
                for (std::size_t i = 0; i < entry.nullColumns.size(); ++i) {
                    text += (i ? "、" : "") + entry.nullColumns[i];
                }
                text += " 为空值 (NULL)";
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
        }
    }
    return text;
}

}  // namespace pennywren
