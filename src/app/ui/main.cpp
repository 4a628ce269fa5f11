#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program_run.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/translations.h"

using namespace pennywren;

int main(int argc, char** argv) {
    // The report views share one graphics context with the rest of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennywren"));
    installChineseTranslations(app);
    ProgramState state;
    QtDialogs dialogs;
    SystemClock clock;

    if (Status prepared = prepareDataFolders(state, Environment::fromProcess()); !prepared) {
        std::cerr << prepared.message() << std::endl;
        dialogs.showMessage(nullptr, QStringLiteral("提示"),
                            QString::fromStdString(prepared.message()), MessageIcon::Critical);
        return 1;
    }

    state.updaterPath =
        (QCoreApplication::applicationDirPath() + "/pennywren-update").toStdString();
    state.downloadFolder =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString() + "/";
    MainWindow window(state, dialogs, clock);
    window.show();
    // Start-up runs once the event loop turns, as the window's "created" step.
    QTimer::singleShot(0, &window, &MainWindow::startUp);
    return runUntilMainWindowCloses(window);
}
