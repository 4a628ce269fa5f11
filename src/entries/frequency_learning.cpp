#include "entries/frequency_learning.h"

#include "ledger/conversions.h"
#include "ledger/ledger_schema.h"
#include "ledger/statements.h"

namespace pennywren {

namespace {

// One frequency table: where a value and its count live.
struct CountTable {
    std::string_view table;
    const char* idColumn;
    const char* valueColumn;
    const char* countColumn;
};

constexpr CountTable kExpenseAmounts{schema::kExpenseAmountsTable, "我的编号", "常用金额",
                                     "金额点击数"};
constexpr CountTable kIncomeAmounts{schema::kIncomeAmountsTable, "我的编号", "常用金额",
                                    "金额点击数"};
constexpr CountTable kExpenseNotes{schema::kExpenseNotesTable, "我的编号", "常用支出事件",
                                   "支出事件点击数"};
constexpr CountTable kIncomeNotes{schema::kIncomeNotesTable, "我的编号", "常用收入事件",
                                  "收入事件点击数"};
constexpr CountTable kNames{schema::kNamesTable, "id", "操作员名字", "操作员点击数"};

// A learned text as it is compared: without trailing blanks and line breaks,
// so "奶粉" typed with a line break after it counts as "奶粉".
std::string comparedText(std::string_view text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The same, in SQL, for texts learned before the rule held.
std::string comparedColumn(const std::string& column) {
    return "rtrim(" + column + ", ' ' || char(9, 10, 13))";
}

// The rows whose text compares equal to the parameter. A text with trailing
// blanks sorts between the text and the text followed by "!", the first
// character above them, so the value's index still serves.
std::string sameText(const std::string& column, const std::string& parameter) {
    return column + " >= " + parameter + " AND " + column + " < " + parameter + " || '!' AND " +
           comparedColumn(column) + " = " + parameter + " COLLATE NOCASE";
}

// Raises the count of the first row holding the value by `times`, or adds the
// value with that count. The count is written as a whole number; a text
// column keeps it as decimal text.
Status count(LedgerCursor& cursor, const CountTable& t, const SqlValue& value, int times = 1) {
    const std::string table(t.table);
    const std::string id = t.idColumn;
    const std::string column = t.valueColumn;
    const std::string counter = t.countColumn;
    const bool text = std::holds_alternative<std::string>(value.variant());
    const std::string match = text ? sameText(column, "?2") : column + " = ?2";
    Status raised =
        cursor.query("UPDATE " + table + " SET " + counter + " = CAST(coalesce(" + counter +
                         ", 0) AS INTEGER) + ?1 WHERE " + id + " = (SELECT " + id + " FROM " +
                         table + " WHERE " + match + " ORDER BY " + id + " LIMIT 1)",
                     {times, value});
    const bool found = cursor.changedRowCount() > 0;
    cursor.closeCursor();
    if (!raised || found) return raised;
    Status added =
        cursor.query("INSERT INTO " + table + " (" + column + ", " + counter + ") VALUES (?, ?)",
                     {value, times});
    cursor.closeCursor();
    return added;
}

// The learned texts, most counted first; rows that differ only by trailing
// blanks count as one.
Result<std::vector<std::string>> mostCounted(LedgerCursor& cursor, const CountTable& t, int limit) {
    std::vector<std::string> values;
    const std::string value = comparedColumn(t.valueColumn);
    const Status listed = cursor.forEachRow(
        "SELECT " + value + ", sum(CAST(" + t.countColumn + " AS INTEGER)) AS counted, min(" +
            t.idColumn + ") AS first FROM " + std::string(t.table) + " GROUP BY " + value +
            " COLLATE NOCASE ORDER BY counted DESC, first LIMIT ?",
        {limit}, [&](const RowReader& row) { values.emplace_back(row.text(0)); });
    if (!listed) return listed;
    return values;
}

}  // namespace

Status learnFrequentInputs(LedgerCursor& cursor, EntryKind kind, double amount,
                           const std::string& description) {
    if (Status counted = learnAmount(cursor, kind, amount); !counted) return counted;
    return learnDescription(cursor, kind, description);
}

Status learnAmount(LedgerCursor& cursor, EntryKind kind, double amount, int times) {
    // The amount as the program writes it, so 0.1 + 0.2 and 0.3 count together.
    return count(cursor, kind == EntryKind::Expense ? kExpenseAmounts : kIncomeAmounts,
                 textToNumber(numberText(amount)), times);
}

Status learnDescription(LedgerCursor& cursor, EntryKind kind, const std::string& description,
                        int times) {
    const std::string learned = comparedText(description);
    if (learned.empty()) return Status::ok();
    return count(cursor, kind == EntryKind::Expense ? kExpenseNotes : kIncomeNotes, learned, times);
}

Status learnPersonName(LedgerCursor& cursor, const std::string& name, int times) {
    const std::string learned = comparedText(name);
    if (learned.empty()) return Status::ok();
    return count(cursor, kNames, learned, times);
}

Result<std::vector<std::string>> listPersonNames(LedgerCursor& cursor) {
    auto names = mostCounted(cursor, kNames, -1);
    if (names && names->empty()) return std::vector<std::string>{"自己"};
    return names;
}

Result<std::vector<std::string>> frequentDescriptions(LedgerCursor& cursor, EntryKind kind,
                                                      int limit) {
    return mostCounted(cursor, kind == EntryKind::Expense ? kExpenseNotes : kIncomeNotes, limit);
}

Status forgetDescription(LedgerCursor& cursor, EntryKind kind, const std::string& description) {
    const CountTable& t = kind == EntryKind::Expense ? kExpenseNotes : kIncomeNotes;
    return deleteWhere(cursor, t.table, sameText(t.valueColumn, "?1"), {comparedText(description)});
}

Status deletePersonName(LedgerCursor& cursor, const std::string& name) {
    return deleteWhere(cursor, kNames.table, sameText(kNames.valueColumn, "?1"),
                       {comparedText(name)});
}

}  // namespace pennywren
