/*
 * Answers version and help on the console without starting the GUI. Otherwise it sets up Qt,
 * parses the remaining options and prepares the data folders. If another running copy already uses
 * the same data folder, it hands over to that copy and exits. If not, it shows the main window,
 * schedules its start-up for the first turn of the event loop and runs until the window closes.
 */
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>

#include "app/command_line.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/program_run.h"
#include "app/ui/single_instance.h"
#include "platform/clock.h"
#include "platform/ui/combo_names.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/translations.h"

using namespace pennywren;

int main(int argc, char** argv) {
    ProgramState state;
    // Version and help need no display.
    const CommandLine early = parseCommandLine({argv + 1, argv + argc});
    if (early.showVersion || early.showHelp) {
        std::cout << (early.showHelp ? helpText(argv[0])
                                     : versionText(state.productName, state.version));
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennywren"));
    installChineseTranslations(app);
    nameDropDownListsByTheirLabels();
    QtDialogs dialogs;
    SystemClock clock;

    // Qt has taken its own options (-platform ...); the rest are ours.
    std::vector<std::string> arguments;
    for (const QString& argument : app.arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const CommandLine line = parseCommandLine(arguments);
    // Exit codes: 2 for bad options, 1 for data folders that cannot be prepared, 0 for version,
    // help or handing over.
    if (!line.error.empty()) {
        std::cerr << line.error << "\n" << helpText(argv[0]);
        return 2;
    }
    Environment env = Environment::fromProcess();
    // A data root given on the command line overrides the one taken from the environment.
    if (!line.dataRoot.empty()) env.pennywrenHome = line.dataRoot;

    if (Status prepared = prepareDataFolders(state, env); !prepared) {
        std::cerr << prepared.message() << std::endl;
        dialogs.showMessage(nullptr, QStringLiteral("提示"),
                            QString::fromStdString(prepared.message()), MessageIcon::Critical);
        return 1;
    }

    state.updaterPath =
        (QCoreApplication::applicationDirPath() + "/pennywren-update").toStdString();
    state.downloadFolder =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString() + "/";
    SingleInstance instance(env, QString::fromStdString(state.dataRoot));
    // When another copy already owns this data root, it is asked to show its window and this
    // process exits with 0.
    if (instance.handOverToRunning()) {
        std::cerr << "Pennywren 已经在使用数据文件夹 " << state.dataRoot << ", 已切换到它的窗口。"
                  << std::endl;
        return 0;
    }
    // A failed listen is only printed; the window still opens.
    if (Status listening = instance.listen(); !listening) {
        std::cerr << "Pennywren: " << listening.message() << std::endl;
    }

    MainWindow window(state, dialogs, clock);
    QObject::connect(&instance, &SingleInstance::showRequested, &window,
                     &MainWindow::returnFromTray);
    window.show();
    // Start-up runs once the event loop turns, as the window's "created" step.
    QTimer::singleShot(0, &window, &MainWindow::startUp);
    return runUntilMainWindowCloses(window);
}
