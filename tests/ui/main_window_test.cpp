#include "app/ui/main_window.h"

#include <QLabel>
#include <QTableView>
#include <QtTest>

#include "app/program_state.h"
#include "app/startup.h"
#include "ledger/ledger_catalogue.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace pennywren {

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Prepares a data folder under a fresh PENNYWREN_HOME.
    void prepare(ProgramState& state, const testing::TempFolder& folder) {
        Environment env;
        env.pennywrenHome = folder.file("home");
        env.home = folder.path();
        QVERIFY(prepareDataFolders(state, env).isOk());
    }

  private slots:
    void startUpCaptionsTheWindowAndShowsTheDate() {
        testing::TempFolder folder;
        ProgramState state;
        prepare(state, folder);
        testing::ScriptedDialogs dialogs;
        testing::FixedClock clock({2010, 5, 3, 9, 4, 5});
        MainWindow window(state, dialogs, clock);
        window.startUp();

        QVERIFY(dialogs.shown.empty());
        QCOMPARE(window.windowTitle(),
                 QString::fromStdString("Pennywren v6.0 - " + folder.file("home") +
                                        "/Pennywren/Data/baby.mdb"));
        QCOMPARE(window.findChild<QLabel*>("dateLabel")->text(),
                 QStringLiteral("今天是2010年05月03日,星期一"));
        QVERIFY(window.findChild<QTableView*>("entryList"));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(251, 250, 248));

        // The caption carries the ledger's name once it has one.
        state.currentProfile.name = "小明";
        window.updateTitle();
        QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - [小明]")));
    }

    void startingOnAPasswordedLedgerAsksForItsPassword() {
        testing::TempFolder folder;
        ProgramState state;
        prepare(state, folder);
        QVERIFY(openCurrentLedger(state).isOk());
        QVERIFY(
            saveLedgerProfile(state.currentLedgerPath, "小明", PasswordChange::Set, "pw").isOk());
        state.ledger.disconnect();
        testing::ScriptedDialogs dialogs;
        dialogs.textAnswers = {QStringLiteral("PW")};
        testing::FixedClock clock({2010, 5, 3, 0, 0, 0});
        MainWindow window(state, dialogs, clock);
        window.startUp();

        const auto asked = dialogs.questions(testing::ScriptedDialogs::Kind::Text);
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].caption, QStringLiteral("请输入帐本[小明]的授权密码"));
        QVERIFY(asked[0].masked);
        QVERIFY(window.windowTitle().endsWith(QStringLiteral(" - [小明]")));
        QCOMPARE(state.rememberedPassword, std::string("PW"));
    }

    void aLedgerThatCannotBeOpenedIsNamedInAMessage() {
        testing::TempFolder folder;
        ProgramState state;
        prepare(state, folder);
        testing::writeBytes(state.currentLedgerPath, "not a database");
        testing::ScriptedDialogs dialogs;
        testing::FixedClock clock({2010, 5, 3, 0, 0, 0});
        MainWindow window(state, dialogs, clock);
        window.startUp();

        const auto messages = dialogs.messages();
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].caption, QStringLiteral("提示"));
        QVERIFY(messages[0].text.contains(QString::fromStdString(state.currentLedgerPath)));
        QCOMPARE(testing::readBytes(state.currentLedgerPath), std::string("not a database"));
        QVERIFY(!state.ledger.isConnected());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::MainWindowTest)
#include "main_window_test.moc"
