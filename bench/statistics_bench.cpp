// The statistics window: opening it to the first period report painted, a
// period button, and a day's drill-down.
#include <benchmark/benchmark.h>
#include <QAction>

#include <QToolButton>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "bench_ledger.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "reports/ui/period_tab.h"
#include "reports/ui/statistics_window.h"

namespace pennywren::bench {
namespace {

// The view shows its page at once; this paints it.
void paint(PageView* view) { view->viewport()->repaint(); }

// Builds a program on its own data root holding `entries` Entries and starts its main window; any
// failed setup step aborts, since the benchmarks cannot run without it. The window is declared
// after the state, dialogs and clock it is given, so it is destroyed before them.
struct StatisticsProgram {
    explicit StatisticsProgram(int entries) {
        Environment env;
        env.pennywrenHome = scratchFolder("statistics" + std::to_string(entries));
        env.home = env.pennywrenHome;
        if (!prepareDataFolders(state, env) || !openStartLedger(state).opened ||
            !insertEntries(state.ledger.store(), state.ledger.cursor(), entries)) {
            std::abort();
        }
        window = std::make_unique<MainWindow>(state, dialogs, clock);
        window->startUp();
    }
    StatisticsWindow* open() {
        window->findChild<QAction*>(QStringLiteral("statisticsAction"))->trigger();
        return window->findChild<StatisticsWindow*>();
    }

    ProgramState state;
    QtDialogs dialogs;
    SystemClock clock;
    std::unique_ptr<MainWindow> window;
};

// Each timed iteration opens a new statistics window and paints its period page. The delete is
// untimed, and it also drops that window from the main window's children, so the next open() finds
// the new window rather than the old one.
void BM_OpenStatisticsToFirstReport(benchmark::State& state) {
    StatisticsProgram program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StatisticsWindow* statistics = program.open();
        paint(statistics->periodView());
        state.PauseTiming();
        delete statistics;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStatisticsToFirstReport)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Opens the window once with 100,000 Entries. Each timed iteration then clicks the "period1"
// button and drills into one day, painting after each step so that drawing the page is measured
// too.
void BM_PeriodButtonAndDayDrillDown(benchmark::State& state) {
    StatisticsProgram program(100000);
    StatisticsWindow* statistics = program.open();
    paint(statistics->periodView());
    auto* lastMonth = statistics->findChild<QToolButton*>("period1");
    auto* periods = statistics->findChild<PeriodTab*>();
    for (auto _ : state) {
        lastMonth->click();
        paint(statistics->periodView());
        periods->showDay(QStringLiteral("2010年02月03日"));
        paint(statistics->periodView());
    }
}
BENCHMARK(BM_PeriodButtonAndDayDrillDown)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pennywren::bench
