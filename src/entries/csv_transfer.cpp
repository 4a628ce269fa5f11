#include "entries/csv_transfer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "entries/frequency_learning.h"
#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/entry_records.h"
#include "ledger/month_totals.h"
#include "ledger/text_helpers.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace pennywren {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFlushEvery = 1 << 16;
const std::vector<std::string> kColumns = {"日期", "支出", "收入", "经手人", "备注"};

std::string whereClause(const EntryListing* listing) {
    return listing && !listing->condition.empty() ? " WHERE " + listing->condition : "";
}

// A record of the file: its fields and the line it starts on.
struct Record {
    std::vector<std::string> fields;
    int line = 0;
};

// Splits RFC 4180 text into records; quoted fields may hold the separator,
// doubled quotation marks and line breaks.
std::vector<Record> records(std::string_view text, char separator) {
    std::vector<Record> all;
    Record record{{}, 1};
    std::string field;
    bool quoted = false;
    bool any = false;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            record.fields.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                record.fields.push_back(std::move(field));
                all.push_back(std::move(record));
            }
            field.clear();
            any = false;
            record = Record{{}, ++line};
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.empty()) {
        record.fields.push_back(std::move(field));
        all.push_back(std::move(record));
    }
    return all;
}

// The separator of the header line: the one of "," and ";" it holds more of.
char separatorOf(std::string_view text) {
    const std::string_view header = text.substr(0, text.find('\n'));
    const auto count = [&](char c) { return std::count(header.begin(), header.end(), c); };
    return count(';') > count(',') ? ';' : ',';
}

std::string trimmedText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// An amount: empty is 0; anything else must be a whole number text.
bool readAmount(std::string_view text, double& amount) {
    const std::string trimmed = trimmedText(text);
    if (trimmed.empty()) {
        amount = 0;
        return true;
    }
    const char* begin = trimmed.data() + (trimmed.front() == '+' ? 1 : 0);
    const char* end = trimmed.data() + trimmed.size();
    const auto result = std::from_chars(begin, end, amount);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(amount);
}

Result<std::string> utf8Text(const std::string& bytes) {
    if (bytes.rfind(kByteOrderMark, 0) == 0) return bytes.substr(kByteOrderMark.size());
    // Text that is no UTF-8 is taken as GB18030, which every Chinese Windows writes.
    if (utf8ToGb18030(bytes)) return bytes;
    return gb18030ToUtf8(bytes);
}

// A HomeBank date: three numbers joined by "-", "/" or "."; a two-digit year
// is of this century.
DateTime homeBankDate(std::string_view text, DateOrder order) {
    int parts[3] = {};
    int count = 0;
    std::size_t i = 0;
    while (count < 3 && i < text.size()) {
        const char* begin = text.data() + i;
        const auto read = std::from_chars(begin, text.data() + text.size(), parts[count]);
        if (read.ec != std::errc() || read.ptr == begin) return kNoDate;
        i = static_cast<std::size_t>(read.ptr - text.data());
        ++count;
        if (count < 3) {
            if (i >= text.size() || std::string_view("-/.").find(text[i]) == std::string_view::npos)
                return kNoDate;
            ++i;
        }
    }
    if (count != 3 || i != text.size()) return kNoDate;
    int year = order == DateOrder::YearMonthDay ? parts[0] : parts[2];
    const int month = order == DateOrder::MonthDayYear ? parts[0] : parts[1];
    const int day = order == DateOrder::YearMonthDay   ? parts[2]
                    : order == DateOrder::DayMonthYear ? parts[0]
                                                       : parts[1];
    if (year < 100) year += 2000;
    const DateTime date{year, month, day, 0, 0, 0};
    return isValid(date) ? date : kNoDate;
}

// "-40,00" and "-40.00" alike.
bool readHomeBankAmount(std::string_view text, double& amount) {
    std::string number = trimmedText(text);
    if (number.find('.') == std::string::npos) number = replaceAll(number, ",", ".");
    return readAmount(number, amount);
}

std::string lowered(std::string_view text) { return lowerCase(trimmedText(text)); }

// Reads the rows of a HomeBank file whose header is the first record.
Result<CsvImport> readHomeBank(const std::vector<Record>& all, std::optional<DateOrder> order) {
    const auto& header = all.front().fields;
    const auto column = [&](const char* name) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (lowered(header[i]) == name) return static_cast<int>(i);
        }
        return -1;
    };
    const int date = column("date");
    const int payee = column("payee");
    const int memo = column("memo");
    const int amount = column("amount");
    const int category = column("category");
    const auto field = [](const Record& record, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < record.fields.size()
                   ? record.fields[static_cast<std::size_t>(index)]
                   : std::string();
    };
    CsvImport import;
    const DateOrder all3[] = {DateOrder::YearMonthDay, DateOrder::DayMonthYear,
                              DateOrder::MonthDayYear};
    for (DateOrder candidate : all3) {
        if (order && *order != candidate) continue;
        const bool fits = std::all_of(all.begin() + 1, all.end(), [&](const Record& record) {
            return homeBankDate(trimmedText(field(record, date)), candidate) != kNoDate;
        });
        if (fits || order) import.dateOrders.push_back(candidate);
    }
    const DateOrder used =
        import.dateOrders.empty() ? DateOrder::YearMonthDay : import.dateOrders.front();
    for (std::size_t r = 1; r < all.size(); ++r) {
        const Record& record = all[r];
        const DateTime when = homeBankDate(trimmedText(field(record, date)), used);
        double value = 0;
        if (when == kNoDate) {
            import.problems.push_back({record.line, "日期无法识别: " + field(record, date)});
            continue;
        }
        if (!readHomeBankAmount(field(record, amount), value)) {
            import.problems.push_back({record.line, "金额无法识别: " + field(record, amount)});
            continue;
        }
        const std::string note =
            field(record, memo).empty() ? field(record, category) : field(record, memo);
        const std::string person = field(record, payee).empty() ? "未知" : field(record, payee);
        import.entries.push_back(
            makeEntry(when, value > 0 ? value : 0, value < 0 ? -value : 0, note, person));
        import.entryLines.push_back(record.line);
    }
    return import;
}

}  // namespace

std::string csvField(std::string_view text) {
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    return "\"" + replaceAll(std::string(text), "\"", "\"\"") + "\"";
}

Status exportCsv(LedgerCursor& cursor, const EntryListing* listing, const std::string& path) {
    auto file = AtomicFile::create(path);
    if (!file) return file.status();
    std::string chunk = std::string(kByteOrderMark) + std::string(kCsvHeader) + "\r\n";
    Status written = Status::ok();
    const Status read = cursor.forEachRow(
        "SELECT 我的日期, 我的支出, 我的收入, 我的操作员, 我的备注 FROM home_sz" +
            whereClause(listing) + " ORDER BY 我的日期, 我的编号",
        listing ? listing->params : std::vector<SqlValue>{}, [&](const RowReader& row) {
            const std::string stamp(row.text(0));
            const DateTime when = textToDateTime(stamp);
            chunk += csvField(when == kNoDate ? stamp : storedDateTimeText(when)) + "," +
                     numberText(row.number(1)) + "," + numberText(row.number(2)) + "," +
                     csvField(row.text(3)) + "," + csvField(row.text(4)) + "\r\n";
            if (chunk.size() >= kFlushEvery && written) {
                written = file->append(chunk);
                chunk.clear();
            }
        });
    if (!read) return read;
    if (written) written = file->append(chunk);
    if (!written) return written;
    return file->commit();
}

Result<CsvImport> readCsv(const std::string& bytes, std::optional<DateOrder> order) {
    const auto text = utf8Text(bytes);
    if (!text) return text.status().withContext("文件的文字无法识别: ");
    std::vector<Record> all = records(*text, separatorOf(*text));
    if (all.empty()) return Status::refused("文件是空的");
    const auto& names = all.front().fields;
    if (std::any_of(names.begin(), names.end(),
                    [](const std::string& n) { return lowered(n) == "date"; }) &&
        std::any_of(names.begin(), names.end(),
                    [](const std::string& n) { return lowered(n) == "amount"; })) {
        return readHomeBank(all, order);
    }
    std::vector<int> at(kColumns.size(), -1);
    for (std::size_t i = 0; i < all.front().fields.size(); ++i) {
        const std::string name = trimmedText(all.front().fields[i]);
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            if (name == kColumns[c]) at[c] = static_cast<int>(i);
        }
    }
    if (at[0] < 0 || (at[1] < 0 && at[2] < 0)) {
        return Status::refused("第1行应是列名: 日期,支出,收入,经手人,备注");
    }
    CsvImport import;
    for (std::size_t r = 1; r < all.size(); ++r) {
        const Record& record = all[r];
        const auto field = [&](std::size_t column) -> std::string {
            const int index = at[column];
            return index >= 0 && static_cast<std::size_t>(index) < record.fields.size()
                       ? record.fields[static_cast<std::size_t>(index)]
                       : std::string();
        };
        const DateTime when = textToDateTime(trimmedText(field(0)));
        double expense = 0;
        double income = 0;
        std::string problem;
        if (when == kNoDate) {
            problem = "日期无法识别: " + field(0);
        } else if (!readAmount(field(1), expense)) {
            problem = "支出金额无法识别: " + field(1);
        } else if (!readAmount(field(2), income)) {
            problem = "收入金额无法识别: " + field(2);
        } else if (isNonZeroAmount(expense) && isNonZeroAmount(income)) {
            problem = "一条记录不能同时有支出和收入";
        }
        if (!problem.empty()) {
            import.problems.push_back({record.line, problem});
            continue;
        }
        const std::string person = field(3).empty() ? "未知" : field(3);
        import.entries.push_back(makeEntry(when, income, expense, field(4), person));
        import.entryLines.push_back(record.line);
    }
    return import;
}

Status findDuplicates(LedgerCursor& cursor, CsvImport& import) {
    import.duplicates.clear();
    for (std::size_t i = 0; i < import.entries.size(); ++i) {
        const Entry& entry = import.entries[i];
        bool found = false;
        const Status read = cursor.forEachRow(
            "SELECT 1 FROM home_sz WHERE 我的日期 = ? AND 我的支出 = ? AND 我的收入 = ? AND "
            "我的备注 = ? COLLATE BINARY AND 我的操作员 = ? COLLATE BINARY LIMIT 1",
            {entry.dateText, entry.expense, entry.income, entry.note, entry.person},
            [&](const RowReader&) { found = true; });
        if (!read) return read;
        if (found) import.duplicates.push_back(i);
    }
    return Status::ok();
}

Result<int> importCsv(CurrentLedger& ledger, const CsvImport& import, bool skipDuplicates) {
    if (Status current = ledger.confirm(ledger.path()); !current) return current;
    // Each learned value is counted once with its number of uses.
    std::map<std::pair<EntryKind, std::string>, std::pair<double, int>> amounts;
    std::map<std::pair<EntryKind, std::string>, int> descriptions;
    std::map<std::string, int> persons;
    LedgerStore& store = ledger.store();
    if (Status begun = store.beginTransaction(); !begun) return begun;
    int added = 0;
    EntryAction undoable{EntryActionKind::Add, {}, {}, {}};
    Status written = Status::ok();
    std::size_t nextDuplicate = 0;
    for (std::size_t i = 0; i < import.entries.size() && written; ++i) {
        if (nextDuplicate < import.duplicates.size() && import.duplicates[nextDuplicate] == i) {
            ++nextDuplicate;
            if (skipDuplicates) continue;
        }
        const Entry& entry = import.entries[i];
        auto id = addEntry(ledger.cursor(), entry);
        written = id.status();
        if (!written) break;
        auto stored = readEntry(ledger.cursor(), *id);
        written = stored.status();
        if (!written) break;
        if (*stored) undoable.after.push_back(std::move(**stored));
        const bool expense = isNonZeroAmount(entry.expense);
        const EntryKind kind = expense ? EntryKind::Expense : EntryKind::Income;
        const double amount = expense ? entry.expense : entry.income;
        auto& counted = amounts[{kind, numberText(amount)}];
        counted.first = amount;
        ++counted.second;
        ++descriptions[{kind, entry.note}];
        ++persons[entry.person];
        ++added;
    }
    for (const auto& [key, counted] : amounts) {
        if (written)
            written =
                learnAmount(ledger.frequencyCursor(), key.first, counted.first, counted.second);
    }
    for (const auto& [key, times] : descriptions) {
        if (written)
            written = learnDescription(ledger.frequencyCursor(), key.first, key.second, times);
    }
    for (const auto& [person, times] : persons) {
        if (written) written = learnPersonName(ledger.frequencyCursor(), person, times);
    }
    if (written) written = settleMonthTotals(ledger.cursor());
    if (written) written = store.commit();
    if (!written) {
        (void)store.rollback();
        return written.withContext("没有导入任何记录: ");
    }
    if (added > 0) ledger.history().record(std::move(undoable));
    return added;
}

}  // namespace pennywren
