// Store benchmarks on a ledger of 100,000 Entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "entries/entry_listing.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_store.h"
#include "ledger/templates.h"

using namespace pennywren;

namespace {

constexpr int kEntries = 100000;

std::string freshLedgerPath() {
    static int counter = 0;
    const auto folder = std::filesystem::temp_directory_path() / "pennywren-bench";
    std::filesystem::create_directories(folder);
    const auto path = folder / ("ledger" + std::to_string(++counter) + ".mdb");
    std::filesystem::remove(path);
    if (!writeLedgerTemplate(path.string())) std::abort();
    return path.string();
}

// Ten years of Entries, a few per day, with varied amounts and notes.
Status insertEntries(LedgerStore& store, LedgerCursor& cursor, int count) {
    if (Status begun = store.beginTransaction(); !begun) return begun;
    DateTime day{2010, 1, 1, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (i % 27 == 26) day = addDays(day, 1);
        DateTime at = day;
        at.hour = (i * 7) % 24;
        at.minute = (i * 13) % 60;
        const bool income = i % 10 == 0;
        const double amount = 1 + (i * 37 % 5000) / 10.0;
        auto added = addEntry(cursor, makeEntry(at, income ? amount : 0, income ? 0 : amount,
                                                "奶粉 " + std::to_string(i % 50), "妈妈"));
        if (!added) return added.status();
    }
    return store.commit();
}

struct Ledger {
    Ledger() : path(freshLedgerPath()) {
        if (!store.connect(path)) std::abort();
        store.bindCursor(cursor);
    }
    std::string path;
    LedgerStore store;
    LedgerCursor cursor;
};

Ledger& filledLedger() {
    static Ledger* ledger = [] {
        auto* filled = new Ledger;
        if (!insertEntries(filled->store, filled->cursor, kEntries)) std::abort();
        return filled;
    }();
    return *ledger;
}

void BM_Insert100kEntriesInOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Ledger ledger;
        state.ResumeTiming();
        if (!insertEntries(ledger.store, ledger.cursor, kEntries)) state.SkipWithError("insert");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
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

}  // namespace
