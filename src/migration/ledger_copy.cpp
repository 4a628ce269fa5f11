/*
 * Copies an old ledger database into the new store and reports what was moved. copyLedger upgrades
 * the empty store, then in one transaction runs the LedgerCopy steps in a fixed order (profile,
 * notepad, learned lists, phones, entries, autonumbers) and settles the month totals. TableCopy
 * does the row-by-row inserts for every step, and each step adjusts rows and fills the report as
 * they pass. After the transaction, checkSums reads the entries back and compares them with what
 * entries recorded, so entries must first have run on the same LedgerCopy. A ProgressTicker counts
 * one step per copied row against the total from rowsToCopy.
 */
#include "migration/ledger_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>

#include "ledger/conversions.h"
#include "ledger/ledger_access.h"
#include "ledger/ledger_schema.h"
#include "ledger/month_totals.h"
#include "ledger/schema_version.h"
#include "ledger/sql_text.h"
#include "ledger/text_helpers.h"
#include "migration/entry_oddities.h"
#include "migration/migration_steps.h"
#include "migration/old_ledger.h"
#include "platform/sealed_text.h"

namespace pennywren {

namespace {

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Builds one parameterised insert that names every copied column: for columns a and b of table t
// it gives INSERT INTO "t" ("a", "b") VALUES (?, ?).
std::string insertSql(const OldTable& table) {
    std::string names, marks;
    for (std::string_view column : table.columns) {
        names += (names.empty() ? "" : ", ") + quoted(column);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoted(table.name) + " (" + names + ") VALUES (" + marks + ")";
}

std::string* textIn(JetValue& value) { return std::get_if<std::string>(&value); }

// The first column is taken as the row's id; a null or non-whole value counts as 0.
long long idOf(const std::vector<JetValue>& row) {
    const auto* id = std::get_if<long long>(&row[0]);
    return id ? *id : 0;
}

// A null or text amount counts as 0 in the sums.
double amountOf(const JetValue& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* whole = std::get_if<long long>(&value)) return static_cast<double>(*whole);
    return 0;
}

bool named(const std::vector<std::string>& columns, std::string_view column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// A password as the program stores it: the hash of its case-folded text.
Status hashPasswordIn(JetValue& value) {
    // A null or non-text password is left as it is. The plain text is wiped before the hash's
    // status is looked at, so it is cleared even when hashing fails.
    std::string* plain = textIn(value);
    if (!plain) return Status::ok();
    auto hash = storedPasswordFor(*plain);
    wipeSecret(*plain);
    if (!hash) return hash.status();
    value = std::move(hash).value();
    return Status::ok();
}

// Whether the text is a whole number, blanks around it allowed.
bool isWholeNumber(std::string_view text) {
    // Only spaces are trimmed: " -42 " is whole, while "12.7" and "+" are not. The limit of 18
    // digits keeps the value within a long long.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) return false;
    std::string_view digits = text.substr(first, last - first + 1);
    if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
    return !digits.empty() && digits.size() <= 18 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Copies the table row by row; `adjust` sees and may change each row first.
class TableCopy {
  public:
    TableCopy(JetFile& old, LedgerCursor& cursor, ProgressTicker& ticker)
        : old_(old), cursor_(cursor), ticker_(ticker) {}

    Status copy(const OldTable& table,
                const std::function<Status(std::vector<JetValue>&)>& adjust) {
        // An old file without this table copies nothing and succeeds.
        if (!old_.hasTable(table.name)) return Status::ok();
        const std::string sql = insertSql(table);
        // The value buffer is reused for every row and sized to the table's columns, matching the
        // insert's markers.
        std::vector<SqlValue> values(table.columns.size());
        std::unordered_set<long long> ids;
        return old_.forEachRow(table.name, table.columns, [&](std::vector<JetValue>& row) {
            const auto* id = std::get_if<long long>(&row[0]);
            // A duplicate id is caught before adjust runs, so nothing of the second row is stored
            // or reported. Rows whose first column is not a whole number skip the check.
            if (id && !ids.insert(*id).second) return twice(table, *id);
            if (Status adjusted = adjust(row); !adjusted) return adjusted;
            // Values are converted after adjust, so its changes, such as hashed passwords and
            // nulled NaNs, are what gets inserted.
            for (std::size_t i = 0; i < row.size(); ++i) values[i] = storedValue(row[i]);
            if (Status inserted = cursor_.query(sql, values); !inserted) return inserted;
            // Each inserted row advances the progress once.
            return ticker_.step();
        });
    }

  private:
    // Two rows under one number cannot both keep it, and neither may take
    // another: the file is refused, naming them.
    Status twice(const OldTable& table, long long id) const {
        return Status::damaged("旧格式文件 " + old_.path() + " 已损坏, 无法转换: 数据表 " +
                               std::string(table.name) + " 中有两行的" +
                               std::string(table.columns[0]) + "都是 " + std::to_string(id) + "。");
    }

    JetFile& old_;
    LedgerCursor& cursor_;
    ProgressTicker& ticker_;
};

class LedgerCopy {
  public:
    LedgerCopy(JetFile& old, LedgerCursor& cursor, ProgressTicker& ticker,
               LedgerMigrationReport& report)
        : old_(old), cursor_(cursor), rows_(old, cursor, ticker), report_(report) {}

    Status profile() {
        if (Status emptied = emptyTemplateRows(oldProfileTable()); !emptied) return emptied;
        long long first = std::numeric_limits<long long>::max();
        return rows_.copy(oldProfileTable(), [&](std::vector<JetValue>& row) {
            ++report_.profileRows;
            // The report describes the row with the smallest id, taking positions 1, 2 and 5 as
            // the name, the password and the photo. It reads the password before hashPasswordIn
            // replaces it, so hasPassword reflects the plain text.
            if (idOf(row) < first) {
                first = idOf(row);
                report_.name = textIn(row[1]) ? *textIn(row[1]) : "";
                report_.hasPassword = textIn(row[2]) && !textIn(row[2])->empty();
                const auto* photo = std::get_if<Blob>(&row[5]);
                report_.photoBytes = photo ? static_cast<long long>(photo->size()) : 0;
            }
            return hashPasswordIn(row[2]);
        });
    }

    // A notepad with a password keeps its text sealed under it, as the
    // notepad itself stores it.
    Status notepad() {
        if (Status emptied = emptyTemplateRows(oldNotepadTable()); !emptied) return emptied;
        long long first = std::numeric_limits<long long>::max();
        return rows_.copy(oldNotepadTable(), [&](std::vector<JetValue>& row) {
            std::string* text = textIn(row[1]);
            std::string* password = textIn(row[3]);
            // As in profile, the report reflects the row with the smallest id, read before its
            // text is sealed.
            if (idOf(row) < first) {
                first = idOf(row);
                report_.notepadHasText = text && !text->empty();
                report_.notepadHasPassword = password && !password->empty();
                report_.notepadSaved = textIn(row[2]) ? *textIn(row[2]) : "";
            }
            // Without a non-empty password, or without text, nothing is sealed; the password
            // column is still hashed when it holds text.
            if (!password || password->empty() || !text) return hashPasswordIn(row[3]);
            std::string folded = foldedPassword(*password);
            auto key = SealingKey::derive(folded);
            // The folded copy is wiped before the key's status is checked, so it is cleared on
            // failure too.
            wipeSecret(folded);
            if (!key) return key.status();
            auto sealed = key->seal(*text);
            if (!sealed) return sealed.status();
            // The plain text is wiped only after sealing has succeeded, and the row then takes the
            // sealed value.
            wipeSecret(*text);
            row[1] = std::move(sealed).value();
            return hashPasswordIn(row[3]);
        });
    }

    Status learnedLists() {
        // The titles pair with oldLearnedLists by position, so that list must hold at most five
        // tables, in this order.
        static const char* const kTitles[] = {"常用名字", "常用支出事件", "常用收入事件",
                                              "常用支出金额", "常用收入金额"};
        const auto lists = oldLearnedLists();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const OldTable& table = lists[i];
            LearnedList list{std::string(table.name), kTitles[i]};
            // Only the income-amounts table keeps its counts as text, which must be converted
            // before they are counted.
            const bool textCounts = table.name == schema::kIncomeAmountsTable;
            Status copied = rows_.copy(table, [&](std::vector<JetValue>& row) {
                ++list.values;
                if (textCounts) countFromText(table, row);
                // Clicks add up the third column once it is a whole number, so converted income
                // counts are included.
                if (const auto* count = std::get_if<long long>(&row[2])) list.clicks += *count;
                return Status::ok();
            });
            if (!copied) return copied;
            report_.learnedLists.push_back(std::move(list));
        }
        // Odd counts from all the lists are ordered by id alone.
        std::sort(report_.oddCounts.begin(), report_.oddCounts.end(),
                  [](const OddCount& a, const OddCount& b) { return a.id < b.id; });
        return Status::ok();
    }

    Status phones() {
        return rows_.copy(oldPhonesTable(), [&](std::vector<JetValue>&) {
            ++report_.phoneRows;
            return Status::ok();
        });
    }

    // A column that is no number (NaN) is stored as NULL, as told among the
    // odd entries; its amount is left out of the sums on both sides.
    Status entries() {
        Status copied = rows_.copy(oldEntryTable(), [&](std::vector<JetValue>& row) {
            OddEntry odd = entryOddities(row);
            // Amounts are read from positions 2 and 3 before the NaN columns are nulled. A NaN
            // expense or income then has its optional emptied, which keeps it out of both sums.
            Amounts amounts{odd.id, amountOf(row[2]), amountOf(row[3])};
            if (named(odd.nanColumns, schema::entry::kExpense)) amounts.expense.reset();
            if (named(odd.nanColumns, schema::entry::kIncome)) amounts.income.reset();
            // NaN columns become null in the row, so the insert stores NULL.
            for (const std::string& column : odd.nanColumns) row[columnIndex(column)] = {};
            amounts_.push_back(amounts);
            if (!odd.oddities.empty()) report_.oddEntries.push_back(std::move(odd));
            return Status::ok();
        });
        if (!copied) return copied;
        // Sorting by id makes the order of addition the same as in checkSums, which reads entries
        // ordered by id; floating-point sums depend on that order.
        std::sort(amounts_.begin(), amounts_.end(),
                  [](const Amounts& a, const Amounts& b) { return a.id < b.id; });
        for (const Amounts& entry : amounts_) {
            report_.expensesBefore += entry.expense.value_or(0);
            report_.incomesBefore += entry.income.value_or(0);
        }
        report_.entries = static_cast<long long>(amounts_.size());
        std::sort(report_.oddEntries.begin(), report_.oddEntries.end(),
                  [](const OddEntry& a, const OddEntry& b) { return a.id < b.id; });
        return Status::ok();
    }

    // The new ledger's entries read back and added up here as the old ones
    // were, in the order of their ids, leaving out the same amounts: SQLite's
    // own sums differ between its versions (3.43 and later compensate), so
    // they are never what is compared.
    Status checkSums() {
        std::size_t at = 0;
        bool sameIds = true;
        const Status read = cursor_.forEachRow(
            sqlText({"SELECT ", quoted(schema::entry::kId), ", ", quoted(schema::entry::kExpense),
                     ", ", quoted(schema::entry::kIncome), " FROM ", schema::kEntryTable,
                     " ORDER BY ", quoted(schema::entry::kId)}),
            {}, [&](const RowReader& row) {
                // From the first id that differs from the expected one at the same position,
                // nothing more is added, and at stops there.
                if (at >= amounts_.size() || row.whole(0) != amounts_[at].id) sameIds = false;
                if (!sameIds) return;
                // An amount left out before as NaN is left out here too, whatever the new row
                // holds.
                if (amounts_[at].expense) report_.expensesAfter += row.number(1);
                if (amounts_[at].income) report_.incomesAfter += row.number(2);
                ++at;
            });
        if (!read) return read;
        // Sums are compared bit for bit, so even the last rounding digit must match; this is why
        // both sides add in the same order.
        const auto same = [](double a, double b) {
            return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        };
        if (!sameIds || at != amounts_.size() ||
            !same(report_.expensesBefore, report_.expensesAfter) ||
            !same(report_.incomesBefore, report_.incomesAfter)) {
            return Status::damaged("新帐本的记录或合计与原文件不符 (原有 " +
                                   std::to_string(report_.entries) + " 条, 新帐本 " +
                                   std::to_string(at) + " 条)");
        }
        return Status::ok();
    }

    // New rows get numbers above every number the old file ever gave.
    Status continueAutonumbers() {
        // Tables missing from the old file keep the new store's numbering.
        for (const OldTable& table : oldLedgerTables()) {
            if (!old_.hasTable(table.name)) continue;
            // Each table's counter continues from the highest number its old autonumber column
            // gave; a failed count stops the copy.
            const auto counts = old_.counts(table.name);
            if (!counts) return counts.status();
            if (Status kept = continueAutonumber(cursor_, table.name, counts->lastAutonumber);
                !kept) {
                return kept;
            }
        }
        return Status::ok();
    }

  private:
    // An entry's amounts; none for one that is no number.
    struct Amounts {
        long long id;
        std::optional<double> expense;
        std::optional<double> income;
    };

    // nanColumns must name columns of the old entry table; a name not among them yields the column
    // count.
    static std::size_t columnIndex(std::string_view column) {
        const auto& columns = oldEntryTable().columns;
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), column) -
                                        columns.begin());
    }

    // The template's single row gives way to the old file's rows, if it has any.
    Status emptyTemplateRows(const OldTable& table) {
        // Nothing is deleted when the old table is missing or empty, so the template row remains.
        if (!old_.hasTable(table.name)) return Status::ok();
        const auto counts = old_.counts(table.name);
        if (!counts) return counts.status();
        if (counts->rows == 0) return Status::ok();
        return cursor_.query("DELETE FROM " + quoted(table.name));
    }

    // The count of an income amount is text in the old file; a text that is
    // no whole number counts as the whole number it begins with ("1e3" as 1,
    // "12.7" as 12), else 0, and is told.
    void countFromText(const OldTable& table, std::vector<JetValue>& row) {
        const std::string* text = textIn(row[2]);
        if (!text) return;
        // The text is cut at its first e or E, or kept whole when it has none. Example: "1e3"
        // gives "1" and a count of 1, reported as odd, while " 7 " is whole and not reported.
        const std::string_view digits =
            std::string_view(*text).substr(0, text->find_first_of("eE"));
        const long long count = textToWholeNumber(digits);
        if (!isWholeNumber(*text)) {
            report_.oddCounts.push_back({std::string(table.name), idOf(row), *text, count});
        }
        // The column becomes the whole number, so the new ledger stores a number.
        row[2] = count;
    }

    JetFile& old_;
    LedgerCursor& cursor_;
    TableCopy rows_;
    LedgerMigrationReport& report_;
    std::vector<Amounts> amounts_;
};

// The progress total is the sum of the old row counts of every ledger table present; a table whose
// counts fail adds nothing.
long long rowsToCopy(JetFile& old) {
    long long total = 0;
    for (const OldTable& table : oldLedgerTables()) {
        if (!old.hasTable(table.name)) continue;
        if (const auto counts = old.counts(table.name)) total += counts->rows;
    }
    return total;
}

}  // namespace

Status copyLedger(JetFile& old, LedgerStore& store, const MigrationProgress& progress,
                  LedgerMigrationReport& report) {
    // Brought to the current layout while it is empty, so no copy is made first.
    if (Status upgraded = upgradeLedger(store, {}); !upgraded) return upgraded;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    // The ticker is told once before any row, so the total shows from the start, and once more at
    // the end.
    ProgressTicker ticker(progress, rowsToCopy(old));
    if (Status told = ticker.tell(); !told) return told;
    LedgerCopy copy(old, cursor, ticker, report);
    // All steps and the month totals run inside one transaction, and the first failing step stops
    // the rest and has its status returned. Entries run before continueAutonumbers and
    // settleMonthTotals, so both see every copied row.
    Status copied = store.inTransaction([&] {
        for (const auto& step :
             {&LedgerCopy::profile, &LedgerCopy::notepad, &LedgerCopy::learnedLists,
              &LedgerCopy::phones, &LedgerCopy::entries, &LedgerCopy::continueAutonumbers}) {
            if (Status done = (copy.*step)(); !done) return done;
        }
        auto settled = settleMonthTotals(cursor);
        return settled ? Status::ok() : settled.status();
    });
    if (!copied) return copied;
    // checkSums runs after the transaction, on the rows it wrote, and relies on the amounts that
    // entries collected.
    if (Status checked = copy.checkSums(); !checked) return checked;
    return ticker.tell();
}

}  // namespace pennywren
