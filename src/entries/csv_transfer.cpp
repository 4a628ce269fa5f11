/*
 * Writes ledger rows as a CSV file in the program's own format: a UTF-8 byte-order mark,
 * kCsvHeader, then one CR LF line per row. Text fields are guarded by formulaGuarded and quoted by
 * csvField; formulaUnguarded undoes the guard when the file is read back.
 */
#include "entries/csv_transfer.h"

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/text_helpers.h"
#include "platform/files.h"

namespace pennywren {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFlushEvery = 1 << 16;
// Leading characters that spreadsheet programs may take as the start of a formula.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

std::string whereClause(const EntryListing* listing) {
    return listing && !listing->condition.empty() ? " WHERE " + listing->condition : "";
}

// Whether the text after its leading "'"s starts a formula; a guard adds one
// more "'" exactly when this holds, so taking one off undoes it.
bool startsFormulaAfterQuotes(std::string_view text) {
    // Example: "'=1" starts a formula after its quote, so the guard writes "''=1" and unguarding
    // gives back "'=1". "'abc" is left unchanged both ways.
    const auto first = text.find_first_not_of('\'');
    return first != std::string_view::npos &&
           kFormulaStarts.find(text[first]) != std::string_view::npos;
}

}  // namespace

std::string csvField(std::string_view text) {
    // Both separators the import knows are quoted, and so are leading or trailing spaces. A
    // quotation mark is doubled, so a"b becomes "a""b".
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    return "\"" + replaceAll(std::string(text), "\"", "\"\"") + "\"";
}

std::string formulaGuarded(std::string_view text) {
    return startsFormulaAfterQuotes(text) ? "'" + std::string(text) : std::string(text);
}

std::string formulaUnguarded(std::string_view text) {
    const bool guarded = !text.empty() && text.front() == '\'' && startsFormulaAfterQuotes(text);
    return std::string(guarded ? text.substr(1) : text);
}

Status exportCsv(LedgerCursor& cursor, const EntryListing* listing, const std::string& path) {
    auto file = AtomicFile::create(path);
    if (!file) return file.status();
    // Rows collect in chunk, which is appended every kFlushEvery bytes.
    std::string chunk = std::string(kByteOrderMark) + std::string(kCsvHeader) + "\r\n";
    Status written = Status::ok();
    const Status read = cursor.forEachRow(
        sqlText({"SELECT 我的日期, 我的支出, 我的收入, 我的操作员, 我的备注 FROM ",
                 schema::kEntryTable, whereClause(listing), " ORDER BY 我的日期, 我的编号"}),
        listing ? listing->params : std::vector<SqlValue>{}, [&](const RowReader& row) {
            const std::string stamp(row.text(0));
            const DateTime when = textToDateTime(stamp);
            // A stored date that does not parse is written as stored; numbers are never quoted.
            chunk += csvField(when == kNoDate ? stamp : storedDateTimeText(when)) + "," +
                     numberText(row.number(1)) + "," + numberText(row.number(2)) + "," +
                     csvField(formulaGuarded(row.text(3))) + "," +
                     csvField(formulaGuarded(row.text(4))) + "\r\n";
            // After a failed append nothing more is written, though the cursor still runs to its
            // end. A read failure is returned ahead of a write failure.
            if (chunk.size() >= kFlushEvery && written) {
                written = file->append(chunk);
                chunk.clear();
            }
        });
    if (!read) return read;
    if (written) written = file->append(chunk);
    if (!written) return written;
    // Committed only when the read and every append succeeded.
    return file->commit();
}

}  // namespace pennywren
