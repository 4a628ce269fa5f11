/*
 * Starts the program against a local HTTPS server whose update file says which version is newest,
 * which versions are forced and what announcement to show, then checks what the user sees and
 * whether the updater runs. UpdatingProgram serves that file encoded as GB18030, clears the
 * last-check day, gives the updater the server's CA file and puts in a shell script as the updater
 * that leaves a marker file when it runs. Each test sets its dialog answers before start(),
 * because the check begins during the start. It then watches three things: the yes/no questions
 * asked, the last-check day in the settings, and the marker file.
 */
#include <QDesktopServices>
#include <QToolButton>
#include <QtTest>

#include "app/update_check.h"
#include "platform/encoding.h"
#include "platform/ini_file.h"
#include "support/https_server.h"
#include "support/started_program.h"

namespace pennywren {

using testing::LocalHttpsServer;
using testing::ScriptedDialogs;
using testing::StartedProgram;

// Takes the addresses the program hands to the desktop instead of opening them.
class CaughtUrls : public QObject {
    Q_OBJECT
  public slots:
    // The signature matches the slot name "open" given to QDesktopServices::setUrlHandler, which
    // calls it with each URL it would have opened.
    void open(const QUrl& url) { urls << url; }

  public:
    QList<QUrl> urls;
};

// The program started against a local HTTPS server that says what the test wants.
struct UpdatingProgram : StartedProgram {
    // An empty forced list forces no version, and an empty announcement shows none; tests pass
    // only what they vary.
    UpdatingProgram(const std::string& latest, const std::string& forced = "",
                    const std::string& announcement = "") {
        // The forced versions are slash-separated, as in the test that passes "/5.0/6.0/" while
        // the running version is 6.0.
        server.serve(
            "homever.txt",
            utf8ToGb18030(
                "[Pennywren]\r\n最新版本号=" + latest +
                "\r\n最新版下载地址=https://127.0.0.1/p.deb\r\n强制升级的版本号=" + forced +
                "\r\n公告=" + announcement + "\r\n公告地址=https://pennywren.example/news\r\n")
                .value());
        const Settings settings = state.settings();
        // Each test expects the last-check day to start empty; it then becomes the clock's day
        // after a finished check, or stays empty.
        QVERIFY(settings.writeSetting(kUpdateAddress, server.url("homever.txt")).isOk());
        QVERIFY(settings.writeSetting(kLastUpdateCheck, "").isOk());
        // The local server's certificate only verifies against its own CA file, so the fetch would
        // fail without this line.
        state.updateLimits.caFile = server.caFile();
        // The updater stand-in notes that it ran and with what.
        state.updaterPath = folder.file("updater.sh");
        // $0 is the script's own path, so the marker lands at updaterPath + ".ran", the file
        // updaterRan() looks for, and holds the first argument.
        testing::writeBytes(state.updaterPath, "#!/bin/sh\necho \"$1\" > \"$0.ran\"\n");
        // Owner read and execute are enough for the program to run the script.
        QFile::setPermissions(QString::fromStdString(state.updaterPath),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    bool updaterRan() const {
        return QFile::exists(QString::fromStdString(state.updaterPath + ".ran"));
    }
    std::string checkedDay() const { return state.settings().readSetting(kLastUpdateCheck); }
    // Counts every yes/no question shown so far, not just the update question.
    std::size_t questions() const { return dialogs.questions(ScriptedDialogs::Kind::YesNo).size(); }
    LocalHttpsServer server;
};

class UpdateCheckTest : public QObject {
    Q_OBJECT

  private slots:
    // The server says 6.1 and the program runs 6.0, so one question is asked; the queued yes
    // answers it.
    void aNewerVersionAsksAndYesHandsOverAndEnds() {
        UpdatingProgram program("6.1");
        program.dialogs.yesNoAnswers = {true};
        program.start();
        program.window->show();
        // QTRY polls because the check finishes after start() returns, as the silent-server test
        // shows.
        QTRY_COMPARE(program.questions(), std::size_t(1));
        const auto asked = program.dialogs.questions(ScriptedDialogs::Kind::YesNo).back();
        QCOMPARE(asked.caption, QStringLiteral("升级提示"));
        QCOMPARE(
            asked.text,
            QStringLiteral("网上最新的版本号为:V6.1\r\n您正使用的版本号为:V6.0\r\n\r\n是否更新?"));
        QTRY_VERIFY(program.updaterRan());
        // The hand-over file gets the download address under the same section and key that
        // readUpdateHandOver reads in the updater tests.
        QCOMPARE(readIniValue(program.state.updateHandOver, "软件升级", "远程文件", ""),
                 std::string("https://127.0.0.1/p.deb"));
        QVERIFY(!program.window->isVisible());
        // No day is recorded after an accepted update, so the next start checks again.
        QCOMPARE(program.checkedDay(), std::string());  // accepted: checked again next start
    }

    void noKeepsTheProgramAndRecordsTheDay() {
        UpdatingProgram program("6.1");
        program.dialogs.yesNoAnswers = {false};
        program.start();
        program.window->show();
        // Answering no still records the day, so the same day does not ask twice.
        QTRY_COMPARE(program.checkedDay(), std::string("2010年3月10日"));
        QCOMPARE(program.questions(), std::size_t(1));
        QVERIFY(!program.updaterRan());
        QVERIFY(!program.window->isMinimized());
    }

    // With an equal version the start check stays silent, but the menu action always reports the
    // result.
    void theSameVersionSaysNothingUnlessAsked() {
        UpdatingProgram program("6.0");
        program.start();
        QTRY_COMPARE(program.checkedDay(), std::string("2010年3月10日"));
        QVERIFY(program.dialogs.shown.empty());
        program.trigger("checkUpdateAction");
        QTRY_VERIFY(!program.dialogs.messages().empty());
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("您的版本是最新的!"));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("检测结果"));
    }

    // The forced list holds the running 6.0, so the updater runs without any question.
    void aForcedVersionUpdatesWithoutAsking() {
        UpdatingProgram program("6.1", "/5.0/6.0/");
        program.start();
        QTRY_VERIFY(program.updaterRan());
        QCOMPARE(program.questions(), std::size_t(0));
    }

    // A plain announcement opens its page when clicked; one that begins with the bracketed update
    // caption runs a check instead, as the second program shows.
    void anAnnouncementShowsAndItsClickOpensItsPageOrChecks() {
        UpdatingProgram program("6.0", "", "六一儿童节快乐");
        program.start();
        auto* label = program.find<QToolButton>("announcementLabel");
        QTRY_VERIFY(label->isVisibleTo(program.window.get()));
        QCOMPARE(label->text(), QStringLiteral("六一儿童节快乐"));
        CaughtUrls caught;
        // The handler catches https opens only between these two calls, so no browser is started
        // and later tests are unaffected.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &caught, "open");
        label->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(caught.urls, QList<QUrl>{QUrl(QStringLiteral("https://pennywren.example/news"))});

        UpdatingProgram notice("6.0", "", "[升级提示] 新版本");
        notice.start();
        auto* noticeLabel = notice.find<QToolButton>("announcementLabel");
        QTRY_VERIFY(noticeLabel->isVisibleTo(notice.window.get()));
        noticeLabel->click();
        QCOMPARE(notice.dialogs.messages().back().text, QStringLiteral("您的版本是最新的!"));
    }

    // The silent server accepts and never replies; the 1 s connect and 2 s total limits bound the
    // wait.
    void aServerThatNeverAnswersLeavesTheWindowFree() {
        StartedProgram program;
        testing::SilentServer silent;
        QVERIFY(program.state.settings()
                    .writeSetting(kUpdateAddress, silent.url("homever.txt"))
                    .isOk());
        QVERIFY(program.state.settings().writeSetting(kLastUpdateCheck, "").isOk());
        program.state.updateLimits.connectSeconds = 1;
        program.state.updateLimits.totalSeconds = 2;
        program.start();
        // Still waiting for the server: the check did not hold up the start.
        QCOMPARE(program.state.settings().readSetting(kLastUpdateCheck), std::string());
        program.trigger("refreshAction");  // the window still answers
        // The 5 s timeout covers the 2 s limit; giving up still records the day and shows no
        // dialog.
        QTRY_COMPARE_WITH_TIMEOUT(program.state.settings().readSetting(kLastUpdateCheck),
                                  std::string("2010年3月10日"), 5000);
        QVERIFY(program.dialogs.shown.empty());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::UpdateCheckTest)
#include "update_check_test.moc"
