/*
 * Gives import tests a ledger plus helpers that run the CSV import the way the window does. write
 * puts bytes in a file in the test folder. previewOf reads that file against a DuplicateFinder
 * over the target ledger. import then reopens the file with CsvImportReader and feeds its batches
 * into one CsvImportSession, which commits at the end. previewOf and import each have a static
 * form that takes the target ledger, so one test can import into a second ledger, and a member
 * form for the fixture's own ledger; rows and count read back what landed.
 */
#pragma once

#include "../ledger/current_ledger_fixture.h"
#include "entries/csv_import_reader.h"
#include "entries/csv_import_session.h"
#include "entries/csv_preview.h"
#include "entries/duplicate_finder.h"

namespace pennywren {

// gtest prints a failing CsvProblem as {line, reason} instead of raw bytes.
inline void PrintTo(const CsvProblem& problem, std::ostream* out) {
    *out << "{" << problem.line << ", " << problem.reason << "}";
}

namespace testing {

// A ledger to import into, and the import's steps as the window runs them:
// the preview, then the file read again in batches and added in one session.
class CsvImportTest : public CurrentLedgerTest {
  protected:
    // Every call with the default name writes in.csv. The changed-file test rewrites it in place
    // after its preview.
    std::string write(const std::string& bytes, const std::string& name = "in.csv") {
        const std::string path = folder.file(name);
        writeBytes(path, bytes);
        return path;
    }

    static Result<CsvPreview> previewOf(const std::string& path, CurrentLedger& into) {
        auto finder = DuplicateFinder::open(into.path());
        if (!finder) return finder.status();
        // Each entry the finder already holds counts as a duplicate. The second callback gets a
        // number and returns true to let the preview go on;
        // AFileChangedAfterItsPreviewIsNotImported shows that returning false cancels it.
        return previewCsvFile(
            path, [&](const Entry& entry) { return (*finder)->holds(entry); },
            [](double) { return true; });
    }
    Result<CsvPreview> previewOf(const std::string& path) { return previewOf(path, ledger); }

    // Batches of 7, so that every test crosses batch boundaries.
    static Result<long long> import(const std::string& path, const CsvPreview& preview,
                                    CurrentLedger& into, DateOrder order = DateOrder::YearMonthDay,
                                    bool skipDuplicates = true) {
        auto reader = CsvImportReader::open(path, preview, order, skipDuplicates);
        if (!reader) return reader.status();
        auto session = CsvImportSession::begin(into, into.path());
        if (!session) return session.status();
        for (;;) {
            auto batch = (*reader)->next(7);
            if (!batch) return batch.status();
            // An empty batch means the file is used up. commit's result becomes the import's
            // result, which tests compare with the number of entries.
            if (batch->empty()) return (*session)->commit();
            // A failed add returns without commit; the tests then expect the ledger as it was
            // before.
            if (Status added = (*session)->add(*batch); !added) return added;
        }
    }
    Result<long long> import(const std::string& path, const CsvPreview& preview,
                             DateOrder order = DateOrder::YearMonthDay, bool skip = true) {
        return import(path, preview, ledger, order, skip);
    }

    // Every Entry's columns, in the order of their numbers.
    static std::vector<std::string> rows(CurrentLedger& of) {
        std::vector<std::string> all;
        // Rows come in 我的编号 order, so two ledgers with the same entries give equal vectors.
        EXPECT_TRUE(of.cursor().forEachRow(
            "SELECT 我的日期, 我的支出, 我的收入, 我的备注, 我的操作员, 我的日, 我的月, 我的年, "
            "我的时间 FROM home_sz ORDER BY 我的编号",
            {}, [&](const RowReader& row) {
                std::string text;
                // Each column is followed by "|": columns a, b and c give "a|b|c|".
                for (int c = 0; c < row.columnCount(); ++c) text += std::string(row.text(c)) + "|";
                all.push_back(text);
            }));
        return all;
    }
    // The table name is pasted into the SQL text, not bound.
    int count(const std::string& table) {
        int n = 0;
        EXPECT_TRUE(ledger.cursor().forEachRow("SELECT count(*) FROM " + table, {},
                                               [&](const RowReader& row) { n = row.whole(0); }));
        return n;
    }
};

}  // namespace testing
}  // namespace pennywren
