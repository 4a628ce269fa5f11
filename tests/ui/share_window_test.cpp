/*
 * Drives the share window end to end on a started program whose dialogs are scripted. Answers for
 * the file, text and yes/no prompts are queued in program.dialogs before a button click, and the
 * questions and messages recorded are checked after it. Helpers open the window through the
 * shareAction trigger, read the computer list as "name | status" strings, and count .mdb files in
 * a folder. Some tests set up a share directly with ShareSession::shareInto before program.start,
 * so the started program finds the share itself. Two StartedProgram objects stand for two
 * computers that meet in one synced folder.
 */
#include "app/ui/share_window.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "app/share_home.h"
#include "entries/entry_editing.h"
#include "family/child_profile.h"
#include "platform/files.h"
#include "platform/global_ids.h"
#include "support/fake_syncthing.h"
#include "support/scripted_prompts.h"
#include "support/started_program.h"

namespace pennywren {

using testing::ScriptedDialogs;
using testing::StartedProgram;

namespace {

// Returns null when the trigger made no window. show() is called so that isVisible checks on the
// window's children depend only on the window's own state.
QWidget* openShareWindow(StartedProgram& program) {
    program.trigger("shareAction");
    auto* window = program.find<QWidget>("shareWindow");
    if (window) window->show();
    return window;
}

// Each top-level item becomes "column 0 | column 1", for example "厨房的电脑 (这台电脑) | …", so tests can
// match the name with startsWith and the status with endsWith. The list must exist, since a null
// list is dereferenced.
QStringList computerRows(QWidget* window) {
    QStringList rows;
    auto* list = window->findChild<QTreeWidget*>("shareComputerList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
    }
    return rows;
}

// Counts only the direct entries whose extension is .mdb. Tests use it to show that a refused join
// adds no ledger file and an accepted join adds exactly one.
std::size_t ledgerFileCount(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        count += file.path().extension() == ".mdb" ? 1 : 0;
    }
    return count;
}

}  // namespace

class ShareWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void aLedgerSharedThroughTheWindowIsLinedAndStopsWhole() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        program.start();
        auto* line = program.find<QLabel>("shareLine");
        auto* lineBox = program.find<QWidget>("shareLineBox");  // the line and its details button
        // Before anything is shared, the line box is hidden and no computer id is stored in the
        // settings.
        QVERIFY(lineBox->isHidden());
        QVERIFY(program.state.settings().readSetting(setting::kComputerId).empty());

        QWidget* window = openShareWindow(program);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("共享帐本"));
        const std::string synced = program.folder.file("同步");
        QVERIFY(makeFolders(synced).isOk());
        // Answers are consumed in the order asked: the folder picker takes synced, then the
        // new-password prompt takes the passphrase.
        program.dialogs.fileAnswers = {QString::fromStdString(synced)};
        program.dialogs.textAnswers = {QStringLiteral("一家人")};
        window->findChild<QPushButton*>("shareIntoButton")->click();
        // Exactly one NewPassword question, masked, and no message box means the share went
        // through without an error.
        const auto asked = program.dialogs.questions(ScriptedDialogs::Kind::NewPassword);
        QCOMPARE(asked.size(), std::size_t{1});
        QVERIFY(asked[0].masked);
        QVERIFY(program.dialogs.messages().empty());

        QVERIFY(!lineBox->isHidden());
        QVERIFY2(line->text().startsWith(QStringLiteral("已共享: 1 台电脑, 最后合并 ")),
                 qPrintable(line->text()));
        // Assistive tools read the line's text itself.
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name),
                 line->text());
        // The share folder is made inside the chosen folder under a "Pennywren-" prefix and holds
        // pennywren-share.ini.
        const QString folder = window->findChild<QLabel*>("shareFolderLabel")->text();
        QVERIFY(folder.startsWith(QString::fromStdString(synced) + "/Pennywren-"));
        QVERIFY(fileExists(folder.toStdString() + "/pennywren-share.ini"));
        QCOMPARE(computerRows(window).size(), 1);
        // Named by its host name until the user names it.
        const QString host = QString::fromStdString(thisComputerName(program.state.settings()));
        QVERIFY(!host.isEmpty());
        QVERIFY2(computerRows(window)[0].startsWith(host + QStringLiteral(" (这台电脑) | ")),
                 qPrintable(computerRows(window)[0]));
        // The name is trimmed before it is stored: "  厨房的电脑 " becomes "厨房的电脑", both in the list
        // and in the settings.
        program.dialogs.textAnswers = {QStringLiteral("  厨房的电脑 ")};
        window->findChild<QPushButton*>("nameComputerButton")->click();
        QVERIFY2(computerRows(window)[0].startsWith(QStringLiteral("厨房的电脑 (这台电脑) | ")),
                 qPrintable(computerRows(window)[0]));
        QCOMPARE(program.state.settings().readSetting(setting::kComputerName), "厨房的电脑");

        // A false answer to the stop confirmation leaves the share in place. Only the second
        // click, answered true, stops it.
        program.dialogs.yesNoAnswers = {false};
        window->findChild<QPushButton*>("stopShareButton")->click();
        QVERIFY(!lineBox->isHidden());  // declined: still shared
        program.dialogs.yesNoAnswers = {true};
        window->findChild<QPushButton*>("stopShareButton")->click();
        QVERIFY(lineBox->isHidden());
        QVERIFY(window->findChild<QPushButton*>("shareIntoButton")->isVisible());
        QVERIFY(program.dialogs.messages().empty());
        // Stopping keeps the local ledger's rows and does not delete the share folder's ini file.
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 3);
        QVERIFY(fileExists(folder.toStdString() + "/pennywren-share.ini"));  // left as it was
    }

    void aFolderThatIsGoneIsToldInTheLineNotInABox() {
        StartedProgram program;
        const std::string usb = program.folder.file("usb");
        QVERIFY(makeFolders(usb).isOk());
        auto shared = ShareSession::shareInto(program.state.ledger, program.state.ledger.path(),
                                              usb, "一家人", shareHomeOf(program.state));
        QVERIFY(shared);
        const std::string folder = (*shared)->folder();
        // A 32-character subfolder stands for a second computer's folder, which is why the line
        // below counts 2 computers.
        QVERIFY(makeFolders(folder + "/" + std::string(32, 'b')).isOk());  // another computer
        // The session made here is released before start, so the program opens the share on its
        // own.
        shared->reset();
        program.start();
        auto* line = program.find<QLabel>("shareLine");
        // QTRY_ polls the event loop until the line reaches the expected text or times out.
        QTRY_VERIFY(line->text().startsWith(QStringLiteral("已共享: 2 台电脑")));

        auto* details = program.find<QPushButton>("shareDetailsButton");
        // The details button stays hidden while there is no problem to show.
        QVERIFY(details->isHidden());

        // Renaming the parent folder makes the share folder vanish, as an unplugged drive would.
        std::filesystem::rename(usb, program.folder.file("unplugged"));
        QWidget* window = openShareWindow(program);
        window->findChild<QPushButton*>("mergeNowButton")->click();
        // The line stays short; the problem in full is one click away.
        QVERIFY2(line->text().startsWith(QStringLiteral("已共享: 2 台电脑")) &&
                     line->text().endsWith(QStringLiteral("有 1 个问题")),
                 qPrintable(line->text()));
        // The line ends with a problem count and never names the folder. The full text appears
        // only in the problem list, and no message box is raised.
        QVERIFY(!line->text().contains(QString::fromStdString(folder)));
        QVERIFY(program.dialogs.messages().empty());
        QVERIFY(!fileExists(folder));
        // Closing destroys the window, since find then returns null. The details button therefore
        // has to build a new one.
        window->close();
        QTRY_VERIFY(!program.find<QWidget>("shareWindow"));
        QVERIFY(!details->isHidden());
        QCOMPARE(details->focusPolicy() & Qt::TabFocus, Qt::TabFocus);  // reached by the keyboard
        details->click();
        window = program.find<QWidget>("shareWindow");
        QVERIFY(window);
        auto* problems = window->findChild<QListWidget*>("shareProblemList");
        QCOMPARE(problems->count(), 1);
        QCOMPARE(problems->item(0)->text(),
                 QString::fromStdString("找不到共享文件夹 " + folder + ", 没有合并。"));
        QCOMPARE(QAccessible::queryAccessibleInterface(problems)->text(QAccessible::Name),
                 QStringLiteral("共享的问题"));
        // Focus lands on the problem list once the window opens, so the keyboard reaches the
        // problem text directly.
        QTRY_COMPARE(QApplication::focusWidget(), problems);
    }

    void aSecondComputerJoinsWithTheRightPassphraseOnly() {
        StartedProgram first;
        first.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        const std::string synced = first.folder.file("synced");
        QVERIFY(makeFolders(synced).isOk());
        QVERIFY(ShareSession::shareInto(first.state.ledger, first.state.ledger.path(), synced,
                                        "一家人", shareHomeOf(first.state)));
        first.start();
        QTRY_VERIFY(
            first.find<QLabel>("shareLine")->text().startsWith(QStringLiteral("已共享: 1 台电脑")));

        // The other computer picks the folder that holds the share.
        StartedProgram second;
        second.start();
        QWidget* joining = openShareWindow(second);
        // Baseline count taken before the refused join, to show that the refused join creates no
        // file.
        const std::size_t ledgers = ledgerFileCount(second.state.ledgerFolder());
        second.dialogs.fileAnswers = {QString::fromStdString(synced)};
        // "一家" differs from the passphrase "一家人" set on the first computer. The join is refused
        // with a message.
        second.dialogs.textAnswers = {QStringLiteral("一家")};
        joining->findChild<QPushButton*>("joinShareButton")->click();
        const auto asked = second.dialogs.questions(ScriptedDialogs::Kind::Text);
        // A ledger without a name is shared under its file's.
        QCOMPARE(asked.back().caption, QStringLiteral("请输入共享帐本[baby]的共享密码"));
        QVERIFY(asked.back().masked);
        QCOMPARE(second.dialogs.messages().back().text,
                 QStringLiteral("共享密码不对, 无法打开共享帐本。"));
        QCOMPARE(ledgerFileCount(second.state.ledgerFolder()), ledgers);

        second.dialogs.fileAnswers = {QString::fromStdString(synced)};
        second.dialogs.textAnswers = {QStringLiteral("一家人")};
        // yesByDefault means Enter accepts. The "还没有收到" warning is absent because the first
        // computer's records are already in the folder.
        second.dialogs.yesNoAnswers = {true};  // open the joined ledger now
        joining->findChild<QPushButton*>("joinShareButton")->click();
        const auto offered = second.dialogs.questions(ScriptedDialogs::Kind::YesNo);
        QVERIFY(offered.back().yesByDefault);  // Enter opens it
        QVERIFY(!offered.back().text.contains(QStringLiteral("还没有收到")));
        QCOMPARE(ledgerFileCount(second.state.ledgerFolder()), ledgers + 1);
        // The joined ledger becomes the current one. It is saved in the ledger folder with a
        // numbered name, here "baby (2).mdb".
        QCOMPARE(second.state.ledger.path(), second.state.ledgerFolder() + "baby (2).mdb");
        QTRY_VERIFY(!second.find<QWidget>("shareWindow"));  // closed on the switch
        QTRY_VERIFY2(
            second.find<QLabel>("shareLine")->text().startsWith(QStringLiteral("已共享: 2 台电脑")),
            qPrintable(second.find<QLabel>("shareLine")->text()));
        QCOMPARE(second.find<QTableView>("entryList")->model()->rowCount(), 3);

        // A change on the second computer reaches the first when it merges.
        testing::ScriptedPrompts prompts;
        // The change is saved through the ledger on the second computer. The first computer sees
        // it only after its own merge, which raises its row count from 3 to 4.
        QVERIFY(saveEntry(second.state.ledger, {second.state.ledger.path(), 0, {}},
                          {EntryKind::Expense, "7", {2010, 3, 2, 9, 0, 0}, "面包", "爸爸"},
                          prompts));
        QWidget* window = openShareWindow(first);
        window->findChild<QPushButton*>("mergeNowButton")->click();
        const QStringList rows = computerRows(window);
        QCOMPARE(rows.size(), 2);
        // The second computer goes by the name it gave itself.
        QVERIFY(rows[0].contains(QStringLiteral(" (这台电脑) | ")));
        const QString secondName =
            QString::fromStdString(thisComputerName(second.state.settings()));
        QVERIFY2(rows[1].startsWith(secondName + " | ") &&
                     !rows[1].endsWith(QStringLiteral("还没有修改")),
                 qPrintable(rows[1]));
        QCOMPARE(first.find<QTableView>("entryList")->model()->rowCount(), 4);
        QVERIFY(
            first.find<QLabel>("shareLine")->text().startsWith(QStringLiteral("已共享: 2 台电脑")));

        // The child's name given on the first computer comes to the second's caption.
        QVERIFY(saveChildProfile(first.state.ledger, first.state.ledger.path(),
                                 {"小红", "女", "2008年1月1日15时"}));
        // Order matters: the first computer's merge writes the profile into the share, and only
        // then can the second computer's merge read it into its caption.
        window->findChild<QPushButton*>("mergeNowButton")->click();  // sends it
        openShareWindow(second)->findChild<QPushButton*>("mergeNowButton")->click();
        QVERIFY2(second.window->windowTitle().endsWith(QStringLiteral(" - [小红]")),
                 qPrintable(second.window->windowTitle()));
    }
    void theWindowGuidesTheOtherComputerAndSyncthingScansEachWrite() {
        StartedProgram program;
        testing::FakeSyncthing syncthing;
        const std::string synced = program.folder.file("Sync");
        QVERIFY(makeFolders(synced).isOk());
        // This user's Syncthing carries the folder, as its configuration says.
        const std::string config = program.folder.file(".local/state/syncthing/config.xml");
        QVERIFY(makeFolders(program.folder.file(".local/state/syncthing")).isOk());
        QVERIFY(
            writeFileAtomically(config, syncthing.configXml("k3y", {{"family", synced}})).isOk());
        program.start();
        QWidget* window = openShareWindow(program);
        program.dialogs.fileAnswers = {QString::fromStdString(synced)};
        program.dialogs.textAnswers = {QStringLiteral("一家人")};
        window->findChild<QPushButton*>("shareIntoButton")->click();

        // The steps for the other computer name installing Syncthing, the synced path on its own
        // line, and the quoted join button label.
        const QString steps = window->findChild<QLabel*>("otherComputerSteps")->text();
        QVERIFY2(steps.contains(QStringLiteral("安装 Syncthing")) &&
                     steps.contains(QString::fromStdString(synced) + "\n") &&
                     steps.contains(QStringLiteral("\"加入共享帐本...\"")),
                 qPrintable(steps));
        auto* status = window->findChild<QLabel*>("syncthingLabel");
        QTRY_VERIFY2(status->text().startsWith(QStringLiteral("Syncthing 正在同步这个共享文件夹")),
                     qPrintable(status->text()));
        // The status names the Syncthing folder by the label the fake configuration gives it.
        QVERIFY(status->text().contains(QStringLiteral("\"family label\"")));

        // The ledger's computer id names this computer's subfolder inside the share folder.
        const std::string share = program.state.ledger.computerId();
        testing::ScriptedPrompts prompts;
        QVERIFY(saveEntry(program.state.ledger, {program.state.ledger.path(), 0, {}},
                          {EntryKind::Expense, "7", {2010, 3, 2, 9, 0, 0}, "面包", "爸爸"},
                          prompts));
        const QString folder = window->findChild<QLabel*>("shareFolderLabel")->text();
        // The scan's sub path is the share folder's base name, an encoded "/" (%2F), and this
        // computer's id. Only the subfolder just written is rescanned.
        const QString sub = QFileInfo(folder).fileName() + "%2F" + QString::fromStdString(share);
        const QString scan = "/rest/db/scan?folder=family&sub=" + sub;
        // Matches only a POST with exactly that target that carries the configured API key k3y.
        const auto scanned = [&] {
            for (const auto& request : syncthing.requests()) {
                if (request.method == "POST" && QString::fromStdString(request.target) == scan &&
                    request.apiKey == "k3y") {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(scanned());

        // Another folder only: the window says Syncthing does not carry the share.
        QVERIFY(writeFileAtomically(
                    config, syncthing.configXml("k3y", {{"photos", program.folder.file("P")}}))
                    .isOk());
        // The configuration now lists another folder only. The merge makes the window read it
        // again and report that the share is not being synced.
        window->findChild<QPushButton*>("mergeNowButton")->click();
        QTRY_VERIFY2(status->text().contains(QStringLiteral("没有同步这个共享文件夹")),
                     qPrintable(status->text()));
    }

    void aJoinBeforeAnythingArrivedSaysSoAndOpensOnEnter() {
        StartedProgram first;
        const std::string synced = first.folder.file("synced");
        QVERIFY(makeFolders(synced).isOk());
        auto shared = ShareSession::shareInto(first.state.ledger, first.state.ledger.path(), synced,
                                              "一家人", shareHomeOf(first.state));
        QVERIFY(shared);
        const std::string folder = (*shared)->folder();
        // Only the description came over so far.
        std::filesystem::remove_all(folder + "/" + first.state.ledger.computerId());
        shared->reset();

        StartedProgram second;
        second.start();
        QWidget* joining = openShareWindow(second);
        second.dialogs.fileAnswers = {QString::fromStdString(folder)};
        second.dialogs.textAnswers = {QStringLiteral("一家人")};
        second.dialogs.yesNoAnswers = {true};
        joining->findChild<QPushButton*>("joinShareButton")->click();
        const auto offered = second.dialogs.questions(ScriptedDialogs::Kind::YesNo);
        // Exactly one yes/no question is asked. Its text warns that no records from other
        // computers have arrived, and the status line ends with the same words.
        QCOMPARE(offered.size(), std::size_t{1});
        QVERIFY(offered[0].yesByDefault);
        QVERIFY2(offered[0].text.contains(QStringLiteral("还没有收到其他电脑的记录")),
                 qPrintable(offered[0].text));
        QTRY_VERIFY2(second.find<QLabel>("shareLine")
                         ->text()
                         .endsWith(QStringLiteral("还没有收到其他电脑的记录")),
                     qPrintable(second.find<QLabel>("shareLine")->text()));
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::ShareWindowTest)
#include "share_window_test.moc"
