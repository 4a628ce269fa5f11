// Window benchmarks: listing every Entry, and starting up to the first listing.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "bench_ledger.h"
#include "entries/entry_listing.h"
#include "entries/ui/entry_list_model.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"

namespace pennywren::bench {
namespace {

// The model is made once and reused: each iteration runs a fresh query over every Entry of the
// shared filled ledger and replaces the model's listing. Passing rowCount to DoNotOptimize keeps
// the result in use.
void BM_ListAll100kIntoTheModel(benchmark::State& state) {
    Ledger& ledger = filledLedger();
    EntryListModel model;
    for (auto _ : state) {
        auto listing = queryListing(ledger.cursor, ListView::All, {}, DateTime{2020, 1, 1});
        if (!listing) state.SkipWithError("query");
        model.setListing(std::move(listing).value(), &ledger.cursor);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ListAll100kIntoTheModel)->Unit(benchmark::kMillisecond);

// A data root whose default ledger holds 10,000 Entries.
Environment startUpRoot() {
    // Only the Environment leaves this function; the ProgramState that filled the ledger is gone
    // by then, so each start-up below opens the ledger from disk.
    Environment env;
    env.pennywrenHome = scratchFolder("startup");
    env.home = env.pennywrenHome;
    ProgramState state;
    if (!prepareDataFolders(state, env) || !openStartLedger(state).opened ||
        !insertEntries(state.ledger.store(), state.ledger.cursor(), 10000)) {
        std::abort();
    }
    return env;
}

void BM_StartUpToFirstListing10k(benchmark::State& state) {
    const Environment env = startUpRoot();
    QtDialogs dialogs;
    SystemClock clock;
    // Each iteration makes a new ProgramState and MainWindow, so the timed path is preparing
    // folders, then opening and listing the ledger through startUp.
    for (auto _ : state) {
        ProgramState program;
        if (!prepareDataFolders(program, env)) state.SkipWithError("prepare");
        MainWindow window(program, dialogs, clock);
        window.startUp();
        benchmark::DoNotOptimize(program.ledger.isOpen());
    }
}
BENCHMARK(BM_StartUpToFirstListing10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pennywren::bench

int main(int argc, char** argv) {
    // Set before QApplication is made so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
