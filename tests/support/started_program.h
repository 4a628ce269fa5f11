#pragma once

#include <QAction>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program_run.h"
#include "app/update_check.h"
#include "family/child_profile.h"
#include "ledger/entry_records.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// The program on a fresh data root, with scripted dialogs and a set clock.
// prepare() lays out the data folder and opens the ledger, so a test can put
// Entries or settings in place; start() then runs the main window's start-up.
struct StartedProgram {
    explicit StartedProgram(DateTime now = {2010, 3, 10, 12, 0, 0}) : clock(now) { prepare(); }

    void prepare() {
        QVERIFY(prepareDataFolders(state, environment()).isOk());
        QVERIFY(openStartLedger(state).opened.isOk());
        // No test reaches for the maker's server unless it asks to.
        recordUpdateCheck(state.settings(), clock.now());
        state.updaterPath = "/bin/true";
        state.downloadFolder = folder.file("下载/");
    }
    Environment environment() const {
        Environment env;
        env.pennywrenHome = folder.file("home");
        env.home = folder.path();
        return env;
    }
    void start() {
        window = std::make_unique<MainWindow>(state, dialogs, clock);
        window->startUp();
    }
    void addEntry(const DateTime& at, double expense, double income, const std::string& note = "") {
        QVERIFY(
            pennywren::addEntry(state.ledger.cursor(), makeEntry(at, income, expense, note, "妈妈"))
                .isOk());
    }
    // A child with a name: no setup window comes up once the main window shows.
    void nameTheChild() {
        QVERIFY(saveChildProfile(state.ledger, state.ledger.path(), {"小明", "男", ""}).isOk());
    }
    // Shows the main window as the active one, as keyboard tests need.
    void showActive() {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(name);
    }
    void trigger(const char* action) { find<QAction>(action)->trigger(); }
    // Runs the program's own loop while `act` ends it (a watchdog ends it
    // with status 2 after five seconds); its exit status.
    int runUntilEnded(const std::function<void()>& act) {
        QTimer::singleShot(0, window.get(), act);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        watchdog.start(5000);
        return runUntilMainWindowCloses(*window);
    }

    TempFolder folder;
    ProgramState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    std::unique_ptr<MainWindow> window;
};

}  // namespace pennywren::testing
