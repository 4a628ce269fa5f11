#include "app/ui/program_run.h"

#include <QApplication>

#include "app/ui/main_window.h"
#include "app/ui/termination_signals.h"

namespace pennywren {

int runUntilMainWindowCloses(MainWindow& window) {
    // A main window hidden in the notification area must not end the program
    // when the last visible window closes; only its own closing does.
    QApplication::setQuitOnLastWindowClosed(false);
    TerminationSignals termination;
    const auto closeMain = QObject::connect(&termination, &TerminationSignals::received, &window,
                                            &MainWindow::endWithoutAsking);
    const auto quit = QObject::connect(&window, &MainWindow::programEnded, qApp,
                                       [] { QCoreApplication::exit(0); });
    const int status = QApplication::exec();
    QObject::disconnect(closeMain);
    QObject::disconnect(quit);
    return status;
}

}  // namespace pennywren
