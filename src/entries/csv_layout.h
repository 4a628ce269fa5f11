#pragma once

#include <string>
#include <string_view>

#include "entries/csv_records.h"
#include "ledger/entry.h"
#include "platform/date_time.h"
#include "platform/status.h"

namespace pennywren {

// The two kinds of CSV file the import reads: the program's own export
// ("日期,支出,收入,经手人,备注", the names in any order), and the transaction
// file HomeBank writes ("date;payment;info;payee;memo;amount;category;tags",
// with or without an account column first and a status column after the
// amount). HomeBank never quotes a field, so its memos may hold quotation
// marks and the separator; it writes dates in the order of a preference
// (month/day/year unless changed) and amounts with the decimal sign of the
// language ("-40,00" or "-40.00").
enum class CsvFormat { Ours, HomeBank };

// The orders HomeBank's dates can be in. Dates of the program's own files
// always begin with the year.
enum class DateOrder { YearMonthDay, DayMonthYear, MonthDayYear };
inline constexpr DateOrder kDateOrders[] = {DateOrder::YearMonthDay, DateOrder::DayMonthYear,
                                            DateOrder::MonthDayYear};
// HomeBank's own order.
inline constexpr DateOrder kHomeBankOrder = DateOrder::MonthDayYear;

// What a file's header says: its kind and which field holds what (-1: none).
struct CsvLayout {
    CsvFormat format = CsvFormat::Ours;
    char separator = ',';
    std::size_t columnCount = 0;
    int date = -1;
    int expense = -1;   // ours
    int income = -1;    // ours
    int amount = -1;    // HomeBank: negative is an expense
    int person = -1;    // HomeBank: the payee
    int note = -1;      // HomeBank: the memo
    int category = -1;  // HomeBank: the description when there is no memo
};

// The separator of a header line: ";" when it holds more of them than of ",".
char separatorOf(std::string_view headerLine);
// The layout the header record gives, or why it is no header the import
// knows ("应是列名: ...", for the caller to put the line before).
Result<CsvLayout> layoutOf(const CsvRecord& header, char separator);

// The record's date field as the file has it.
std::string_view dateField(const CsvLayout& layout, const CsvRecord& record);
// A HomeBank date, three numbers joined by "-", "/" or "."; a two-digit year
// is of this century. kNoDate when it does not fit the order.
DateTime homeBankDate(std::string_view text, DateOrder order);

// The Entry a record gives, its HomeBank date read in `order`, or why the
// record gives none. A description or person of the program's own file loses
// the guard the export put before it.
Result<Entry> entryOf(const CsvLayout& layout, const CsvRecord& record, DateOrder order);

}  // namespace pennywren
