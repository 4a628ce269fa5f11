// Store and query benchmarks on a ledger of 100,000 Entries.
#include <benchmark/benchmark.h>

#include "bench_ledger.h"
#include "entries/entry_listing.h"
#include "ledger/current_ledger.h"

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

void BM_MonthTotalsOver100k(benchmark::State& state) {
    Ledger& ledger = filledLedger();
    for (auto _ : state) {
        if (!ledger.cursor.query(
                "SELECT 我的月, sum(我的支出) AS 我的支出, sum(我的收入) AS 我的收入 "
                "FROM home_sz GROUP BY 我的月")) {
            state.SkipWithError("query");
        }
        benchmark::DoNotOptimize(ledger.cursor.recordCount());
    }
}
BENCHMARK(BM_MonthTotalsOver100k)->Unit(benchmark::kMillisecond);

// Opening checks the whole file (size and quick_check) before anything is read.
void BM_OpenAndCheck100kLedger(benchmark::State& state) {
    Ledger& filled = filledLedger();
    const std::string folder = filled.path.substr(0, filled.path.rfind('/') + 1);
    for (auto _ : state) {
        CurrentLedger ledger;
        if (!ledger.open(folder, "baby.mdb")) state.SkipWithError("open");
    }
}
BENCHMARK(BM_OpenAndCheck100kLedger)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pennywren::bench
