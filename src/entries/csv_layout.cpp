/*
 * Turns CSV records into Entries for two layouts: the program's own, with columns 日期, 支出, 收入, 经手人
 * and 备注, and HomeBank's, known by its date and amount columns. layoutOf reads the header once
 * into column indexes; entryOf then checks each record's width and hands it to the matching
 * reader, which parses the date and the amounts and refuses, quoting the field, what it cannot
 * read. homeBankDate reads the day, month and year in the date order the caller gives.
 */
#include "entries/csv_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "entries/csv_transfer.h"
#include "entries/entry_editing.h"
#include "ledger/conversions.h"
#include "ledger/entry_records.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

constexpr std::size_t kShownFieldBytes = 60;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Only spaces and tabs are trimmed; an all-blank field becomes empty.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A field as a message quotes it: long ones cut at a character's start.
std::string shown(std::string_view field) {
    if (field.size() <= kShownFieldBytes) return std::string(field);
    std::size_t cut = kShownFieldBytes;
    while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
    return std::string(field.substr(0, cut)) + "…";
}

std::string_view fieldAt(const CsvRecord& record, int index) {
    // A missing column (-1) or a short record reads as an empty field, which an amount reads as 0.
    return index >= 0 && static_cast<std::size_t>(index) < record.fields.size()
               ? std::string_view(record.fields[static_cast<std::size_t>(index)])
               : std::string_view();
}

// An amount: empty is 0; anything else a number text no larger either way
// than the editor takes. With a decimal comma, "-40,00" reads as "-40.00".
// `name` says which field it is in a refusal.
Result<double> amountIn(std::string_view field, const std::string& name,
                        bool decimalComma = false) {
    std::string number(trimmed(field));
    if (number.empty()) return 0.0;
    // Commas become points only when no point is present, so "1.234,50" keeps its comma and is
    // refused as unreadable, while "1,5" reads as 1.5.
    if (decimalComma && number.find('.') == std::string::npos) {
        std::replace(number.begin(), number.end(), ',', '.');
    }
    double amount = 0;
    // from_chars takes no leading '+', so it is skipped here; a lone "+" then reads nothing and is
    // refused.
    const char* begin = number.data() + (number.front() == '+' ? 1 : 0);
    const char* end = number.data() + number.size();
    const auto read = std::from_chars(begin, end, amount);
    // A value no double can hold, or one beyond kLargestAmount, is too large; !(x <= max) also
    // catches a NaN or an infinity that was read.
    const bool tooLarge = read.ec == std::errc::result_out_of_range ||
                          (read.ec == std::errc() && !(std::fabs(amount) <= kLargestAmount));
    // Too large gets its own message only when the whole text was the number; trailing text makes
    // it unreadable instead.
    if (tooLarge && read.ptr == end) {
        return Status::refused(name + "超出范围, 最多是 " + numberText(kLargestAmount) + ": " +
                               shown(field));
    }
    if (read.ec != std::errc() || read.ptr != end) {
        return Status::refused(name + "无法识别: " + shown(field));
    }
    return amount;
}

Result<Entry> ourEntry(const CsvLayout& layout, const CsvRecord& record) {
    const std::string_view date = fieldAt(record, layout.date);
    const DateTime when = textToDateTime(trimmed(date));
    if (when == kNoDate) return Status::refused("日期无法识别: " + shown(date));
    const auto expense = amountIn(fieldAt(record, layout.expense), "支出金额");
    if (!expense) return expense.status();
    const auto income = amountIn(fieldAt(record, layout.income), "收入金额");
    if (!income) return income.status();
    // Both amounts non-zero is refused; both zero passes.
    if (isNonZeroAmount(*expense) && isNonZeroAmount(*income)) {
        return Status::refused("一条记录不能同时有支出和收入");
    }
    std::string person = formulaUnguarded(fieldAt(record, layout.person));
    if (person.empty()) person = "未知";
    return makeEntry(when, *income, *expense, formulaUnguarded(fieldAt(record, layout.note)),
                     std::move(person));
}

Result<Entry> homeBankEntry(const CsvLayout& layout, const CsvRecord& record, DateOrder order) {
    const std::string_view date = fieldAt(record, layout.date);
    const DateTime when = homeBankDate(trimmed(date), order);
    if (when == kNoDate) return Status::refused("日期无法识别: " + shown(date));
    // The decimal sign is the language's: "-40,00" or "-40.00".
    const auto value = amountIn(fieldAt(record, layout.amount), "金额", true);
    if (!value) return value.status();
    const std::string_view memo = fieldAt(record, layout.note);
    const std::string_view payee = fieldAt(record, layout.person);
    // A positive amount is income, a negative one an expense stored as positive: "-40,00" gives an
    // expense of 40, and 0 gives neither.
    return makeEntry(when, *value > 0 ? *value : 0, *value < 0 ? -*value : 0,
                     std::string(memo.empty() ? fieldAt(record, layout.category) : memo),
                     payee.empty() ? std::string("未知") : std::string(payee));
}

}  // namespace

char separatorOf(std::string_view headerLine) {
    const auto count = [&](char c) { return std::count(headerLine.begin(), headerLine.end(), c); };
    // A tie, a header with neither sign included, gives ','.
    return count(';') > count(',') ? ';' : ',';
}

Result<CsvLayout> layoutOf(const CsvRecord& header, char separator) {
    CsvLayout layout;
    layout.separator = separator;
    layout.columnCount = header.fields.size();
    const auto column = [&](std::string_view name) {
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            // Names match case-insensitively after trimming; the first column bearing the name
            // wins.
            if (lowerCase(trimmed(header.fields[i])) == name) return static_cast<int>(i);
        }
        return -1;
    };
    // A header with both date and amount is read as HomeBank even if it also has the program's
    // columns; payee, memo and category may be missing (-1).
    if (column("date") >= 0 && column("amount") >= 0) {
        layout.format = CsvFormat::HomeBank;
        layout.date = column("date");
        layout.amount = column("amount");
        layout.person = column("payee");
        layout.note = column("memo");
        layout.category = column("category");
        return layout;
    }
    layout.date = column("日期");
    layout.expense = column("支出");
    layout.income = column("收入");
    layout.person = column("经手人");
    layout.note = column("备注");
    // The program's layout needs a date and at least one of the two amount columns; person and
    // note may be missing.
    if (layout.date < 0 || (layout.expense < 0 && layout.income < 0)) {
        return Status::refused("应是列名: " + std::string(kCsvHeader));
    }
    return layout;
}

std::string_view dateField(const CsvLayout& layout, const CsvRecord& record) {
    return trimmed(fieldAt(record, layout.date));
}

DateTime homeBankDate(std::string_view text, DateOrder order) {
    int parts[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // Each separator may be '-', '/' or '.', and the two in one date need not be the same.
            if (at >= text.size() || std::string_view("-/.").find(text[at]) == std::string::npos) {
                return kNoDate;
            }
            ++at;
        }
        const char* begin = text.data() + at;
        const auto read = std::from_chars(begin, text.data() + text.size(), parts[i]);
        // An empty part, such as two separators in a row, fails here.
        if (read.ec != std::errc() || read.ptr == begin) return kNoDate;
        at = static_cast<std::size_t>(read.ptr - text.data());
    }
    // Trailing text, such as a time after the date, makes the whole date unreadable.
    if (at != text.size()) return kNoDate;
    // By order, year, month and day come from parts 0,1,2 for YearMonthDay, 2,1,0 for DayMonthYear
    // and 2,0,1 for MonthDayYear.
    int year = order == DateOrder::YearMonthDay ? parts[0] : parts[2];
    const int month = order == DateOrder::MonthDayYear ? parts[0] : parts[1];
    const int day = order == DateOrder::YearMonthDay   ? parts[2]
                    : order == DateOrder::DayMonthYear ? parts[0]
                                                       : parts[1];
    // Two-digit years fall in 2000–2099, so 7 becomes 2007.
    if (year >= 0 && year < 100) year += 2000;
    const DateTime date{year, month, day, 0, 0, 0};
    // An impossible combination fails isValid and yields kNoDate, like unreadable text.
    return isValid(date) ? date : kNoDate;
}

Result<Entry> entryOf(const CsvLayout& layout, const CsvRecord& record, DateOrder order) {
    // More fields than header columns are refused; fewer are allowed, and the missing ones read as
    // empty.
    if (record.fields.size() > layout.columnCount) {
        return Status::refused("这一行有 " + std::to_string(record.fields.size()) +
                               " 列, 比列名多 " +
                               std::to_string(record.fields.size() - layout.columnCount) + " 列");
    }
    return layout.format == CsvFormat::HomeBank ? homeBankEntry(layout, record, order)
                                                : ourEntry(layout, record);
}

}  // namespace pennywren
