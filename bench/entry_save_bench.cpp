// Saving one Entry as the user does: the editor's save through the core and
// the main window's listing again after it; and changing the view. On a
// ledger of 10,000 Entries whose profile holds no photo or a photo of 2 MiB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/update_check.h"
#include "bench_ledger.h"
#include "entries/ui/entry_editor_window.h"
#include "family/child_profile.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "sharing/share_session.h"

namespace pennywren::bench {
namespace {

// Bytes that no compression would shrink, as a photo's are.
Blob photoBytes(std::size_t size) {
    std::mt19937 random(7);
    Blob bytes(size);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

// A data root whose ledger holds 10,000 Entries, a named child and the photo
// (none when its size is 0), its update check done today; made once per run.
const Environment& saveRoot(std::size_t photoSize) {
    static std::map<std::size_t, Environment> made;
    if (const auto found = made.find(photoSize); found != made.end()) return found->second;
    Environment& env = made[photoSize];
    env.pennywrenHome = scratchFolder("save" + std::to_string(photoSize));
    env.home = env.pennywrenHome;
    ProgramState state;
    if (!prepareDataFolders(state, env) || !openStartLedger(state).opened ||
        !insertEntries(state.ledger.store(), state.ledger.cursor(), 10000) ||
        !saveChildProfile(state.ledger, state.ledger.path(), {"宝宝", "男", "2008年1月1日15时"})) {
        std::abort();
    }
    if (photoSize > 0 &&
        !storeChildPhoto(state.ledger, state.ledger.path(), photoBytes(photoSize))) {
        std::abort();
    }
    recordUpdateCheck(state.settings(), SystemClock().now());
    return env;
}

double threadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

EntryEditorWindow* visibleEditor() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<EntryEditorWindow*>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

// The main window started on the data root.
struct StartedWindow {
    explicit StartedWindow(const Environment& env) {
        if (!prepareDataFolders(program, env)) std::abort();
        window = std::make_unique<MainWindow>(program, dialogs, clock);
        window->startUp();
    }
    ProgramState program;
    QtDialogs dialogs;
    SystemClock clock;
    std::unique_ptr<MainWindow> window;
};

// Times `act` in each iteration, after `prepare` and before the program
// handles what it posted (painting, windows closed), neither timed. Writes
// wait for the disk (synchronous writes), so the action's processor time is
// given beside its time.
void measure(benchmark::State& state, const std::function<bool()>& prepare,
             const std::function<void()>& act) {
    double processorSeconds = 0;
    for (auto _ : state) {
        if (!prepare()) return state.SkipWithError("not ready");
        const auto started = std::chrono::steady_clock::now();
        const double processorStarted = threadProcessorSeconds();
        act();
        processorSeconds += threadProcessorSeconds() - processorStarted;
        const auto ended = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["processor_ms"] =
        benchmark::Counter(processorSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// From the click on "确定" in an editor holding an amount until the main
// window shows the Entries again; opening the editor is not timed.
void measureSaves(benchmark::State& state, StartedWindow& started) {
    auto* add = started.window->findChild<QPushButton*>(QStringLiteral("addButton"));
    QPushButton* ok = nullptr;
    measure(
        state,
        [&] {
            add->click();
            EntryEditorWindow* editor = visibleEditor();
            if (!editor) return false;
            editor->findChild<QLineEdit*>(QStringLiteral("amountEdit"))
                ->setText(QStringLiteral("5"));
            ok = editor->findChild<QPushButton*>(QStringLiteral("okButton"));
            return true;
        },
        [&] { ok->click(); });
}

void BM_SaveEntryAndListAgain(benchmark::State& state) {
    StartedWindow started(saveRoot(static_cast<std::size_t>(state.range(0))));
    measureSaves(state, started);
}
BENCHMARK(BM_SaveEntryAndListAgain)
    ->ArgName("photo_bytes")
    ->Arg(0)
    ->Arg(2 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same save while the ledger is shared: the click also seals the change
// into this computer's log and flushes it to the disk before the list shows it.
void BM_SaveEntryWithSharingOn(benchmark::State& state) {
    StartedWindow started(saveRoot(0));
    const std::string synced = scratchFolder("save-shared");
    const ShareHome home{std::string(32, 'a'), synced + "/Keys/"};
    auto session = ShareSession::shareInto(started.program.ledger, started.program.ledger.path(),
                                           synced, "一家人", home);
    if (!session) return state.SkipWithError(session.status().message().c_str());
    measureSaves(state, started);
    if (!(*session)->publishProblem().empty() || !(*session)->stop()) {
        state.SkipWithError("the saves were not shared");
    }
}
BENCHMARK(BM_SaveEntryWithSharingOn)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the click on a view ("所有记录", then "显示最近100条记录", by turns)
// until the main window has listed it.
void BM_ChangeViewAndList(benchmark::State& state) {
    StartedWindow started(saveRoot(static_cast<std::size_t>(state.range(0))));
    QRadioButton* views[] = {started.window->findChild<QRadioButton*>(QStringLiteral("mode2")),
                             started.window->findChild<QRadioButton*>(QStringLiteral("mode0"))};
    int turn = 0;
    measure(
        state, [&] { return views[0] && views[1]; }, [&] { views[turn++ % 2]->click(); });
}
BENCHMARK(BM_ChangeViewAndList)
    ->ArgName("photo_bytes")
    ->Arg(0)
    ->Arg(2 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pennywren::bench
