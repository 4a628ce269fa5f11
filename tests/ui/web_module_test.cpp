// The statistics and diary windows as the program opens them: from the module
// it loads on first use, not linked into it.
#include <QtTest>

#include "family/diary.h"
#include "ledger/current_ledger.h"
#include "platform/files.h"
#include "support/fixed_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "web/web_windows.h"

namespace pennywren {

class WebModuleTest : public QObject {
    Q_OBJECT
  private slots:
    void theModuleLoadsAndOpensBothWindows() {
        std::string error;
        // A path that does not exist must fail and fill error with a text that begins with the
        // fixed load-failure prefix.
        QVERIFY(!loadWebWindows(folder.file("missing.so").c_str(), error));
        QVERIFY(QString::fromStdString(error).startsWith(QStringLiteral("无法载入网页窗口模块")));

        // WEB_MODULE_PATH comes from the build and names the real module.
        WebWindows* web = loadWebWindows(QStringLiteral(WEB_MODULE_PATH), error);
        QVERIFY2(web, error.c_str());
        // webWindows returns the module already loaded instead of loading it again, so the pointer
        // is the same.
        QCOMPARE(webWindows(error), web);  // loaded once, for good

        CurrentLedger ledger;
        const std::string ledgers = folder.file("Data/");
        // The ledger folder is made before the ledger is opened in it.
        QVERIFY(makeFolders(ledgers).isOk());
        QVERIFY(ledger.open(ledgers, "baby.mdb").isOk());
        KnownChoices choices;
        testing::ScriptedDialogs dialogs;
        // The fixed clock decides which month the statistics cover, and so the title checked
        // below.
        testing::FixedClock clock({2010, 3, 10, 12, 0, 0});
        QWidget parent;
        QWidget* statistics =
            web->openStatistics(ledger, folder.file("html/"), choices, dialogs, clock, &parent);
        QVERIFY(statistics);
        QVERIFY(statistics->isVisible());
        // This month's report was built on the ledger.
        QVERIFY(statistics->windowTitle().contains(QStringLiteral("本月 2010/03/01 - 2010/03/31")));

        int shown = 0;
        // The callback counts the times the diary reports being shown; the test waits up to 20 s
        // for the first one.
        QWidget* diary = web->openDiary(folder.file(kDiaryFileName), folder.file(""), 30, dialogs,
                                        clock, &parent, [&] { ++shown; });
        QVERIFY(diary);
        diary->show();
        QTRY_VERIFY_WITH_TIMEOUT(shown > 0, 20000);
        QVERIFY(diary->windowTitle().startsWith(QStringLiteral("宝宝日记本")));
        statistics->close();
        diary->close();
    }

  private:
    // The temporary folder lives as long as the test object, so every file both windows use stays
    // in place.
    testing::TempFolder folder;
};

}  // namespace pennywren

QTEST_MAIN(pennywren::WebModuleTest)
#include "web_module_test.moc"
