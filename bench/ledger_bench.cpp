// Store and query benchmarks on a ledger of 100,000 Entries.
#include <benchmark/benchmark.h>

#include "app/backups.h"
#include "bench_ledger.h"
#include "entries/csv_import_reader.h"
#include "entries/csv_import_session.h"
#include "entries/csv_preview.h"
#include "entries/csv_transfer.h"
#include "entries/duplicate_finder.h"
#include "entries/entry_listing.h"
#include "ledger/current_ledger.h"
#include "platform/files.h"
#include "reports/summary.h"

namespace pennywren::bench {
namespace {

void BM_Insert100kEntriesInOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Ledger ledger;
        state.ResumeTiming();
        if (!insertEntries(ledger.store, ledger.cursor, 100000)) state.SkipWithError("insert");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Insert100kEntriesInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Recent100WithTies(benchmark::State& state) {
    Ledger& ledger = filledLedger();
    for (auto _ : state) {
        auto listing = queryListing(ledger.cursor, ListView::Recent, {}, DateTime{2020, 1, 1});
        if (!listing) state.SkipWithError("query");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_Recent100WithTies)->Unit(benchmark::kMicrosecond);

// The summary panel: month and year blocks and the all-time totals.
void BM_SummaryOver100k(benchmark::State& state) {
    Ledger& ledger = filledLedger();
    for (auto _ : state) {
        auto summary = computeSummary(ledger.cursor, DateTime{2020, 1, 1});
        if (!summary) state.SkipWithError("summary");
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(BM_SummaryOver100k)->Unit(benchmark::kMillisecond);

// Opening checks the file's size at once; the page check runs beside, measured here too.
void BM_OpenAndCheck100kLedger(benchmark::State& state) {
    Ledger& filled = filledLedger();
    const std::string folder = filled.path.substr(0, filled.path.rfind('/') + 1);
    for (auto _ : state) {
        CurrentLedger ledger;
        if (!ledger.open(folder, "baby.mdb") || !ledger.confirm(ledger.path())) {
            state.SkipWithError("open");
        }
    }
}
BENCHMARK(BM_OpenAndCheck100kLedger)->Unit(benchmark::kMillisecond);

// The file previewed, read again and added in batches, as the window does it.
Status importCsvFile(CurrentLedger& ledger, const std::string& file) {
    const auto preview = [&]() -> Result<CsvPreview> {
        auto finder = DuplicateFinder::open(ledger.path());
        if (!finder) return finder.status();
        return previewCsvFile(
            file, [&](const Entry& entry) { return (*finder)->holds(entry); },
            [](double) { return true; });
    }();
    if (!preview) return preview.status();
    auto reader = CsvImportReader::open(file, *preview, preview->readings.front().order, true);
    if (!reader) return reader.status();
    auto session = CsvImportSession::begin(ledger, ledger.path());
    if (!session) return session.status();
    for (;;) {
        auto batch = (*reader)->next(4096);
        if (!batch) return batch.status();
        if (batch->empty()) return (*session)->commit().status();
        if (Status added = (*session)->add(*batch); !added) return added;
    }
}

// The whole ledger out to CSV, and the file read and added to an empty ledger.
void BM_CsvExportAndImport100k(benchmark::State& state) {
    Ledger& filled = filledLedger();
    const std::string folder = scratchFolder("csv");
    const std::string file = folder + "/entries.csv";
    for (auto _ : state) {
        if (!exportCsv(filled.cursor, nullptr, file)) state.SkipWithError("export");
        state.PauseTiming();
        CurrentLedger empty;
        (void)removeFileIfPresent(folder + "/empty.mdb");
        if (!empty.open(folder + "/", "empty.mdb")) state.SkipWithError("open");
        state.ResumeTiming();
        if (!importCsvFile(empty, file)) state.SkipWithError("import");
    }
}
BENCHMARK(BM_CsvExportAndImport100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two halves apart, as the README reports them.
void BM_CsvExport100k(benchmark::State& state) {
    Ledger& filled = filledLedger();
    const std::string file = scratchFolder("csv-export") + "/entries.csv";
    for (auto _ : state) {
        if (!exportCsv(filled.cursor, nullptr, file)) state.SkipWithError("export");
    }
}
BENCHMARK(BM_CsvExport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's end: the ledger copied through SQLite's backup, checked whole, renamed in.
void BM_BackupOnExit100k(benchmark::State& state) {
    Ledger& filled = filledLedger();
    const std::string folder = scratchFolder("backups") + "/";
    int second = 0;
    for (auto _ : state) {
        if (!backupLedger(filled.path, folder, {2010, 5, 19, 8, 5, ++second % 60})) {
            state.SkipWithError("backup");
        }
    }
}
BENCHMARK(BM_BackupOnExit100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pennywren::bench
