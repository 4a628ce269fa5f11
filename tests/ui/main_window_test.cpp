/*
 * Runs the main window end to end on a StartedProgram, which has its own temporary folder, ledger,
 * settings and scripted dialogs. The tests cover start-up, layout, keyboard order, exports, the
 * notepad, the recycle bin, backups, options and shutdown. Most tests first add entries or write
 * settings and then call start(), so the window is built over that state. The dialogs answer from
 * textAnswers, yesNoAnswers and fileAnswers and record what was shown, and controls are found by
 * object name. DesktopLauncher puts a script first on PATH, so opening a page or a file can be
 * observed without a desktop.
 */
#include "app/ui/main_window.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <functional>

#include "app/backups.h"
#include "app/ui/contact_window.h"
#include "app/ui/program_run.h"
#include "family/notepad.h"
#include "ledger/ledger_catalogue.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/password_hash.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/translations.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// Stands in for the desktop's launcher (first on the search path) while it
// lives: notes each address it is handed and ends with the given code.
class DesktopLauncher {
  public:
    // Writes a shell script named xdg-open into bin under the folder. Each run appends its first
    // argument as one line to xdg-open.log beside it, then exits with exitCode. The old PATH is
    // saved before anything changes, so the destructor can put it back.
    DesktopLauncher(const testing::TempFolder& folder, int exitCode)
        : bin_(folder.file("bin")), oldPath_(qgetenv("PATH")) {
        QDir().mkpath(QString::fromStdString(bin_));
        const std::string script = bin_ + "/xdg-open";
        testing::writeBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\nexit " +
                                        std::to_string(exitCode) + "\n");
        // The owner must be able to execute the script, or the shell lookup on PATH would skip it.
        QFile::setPermissions(QString::fromStdString(script),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // bin goes in front of the old PATH, so this script is found before any real launcher.
        qputenv("PATH", QByteArray::fromStdString(bin_) + ":" + oldPath_);
    }
    // Restores PATH even when a test fails midway, so later tests see the usual launcher lookup.
    ~DesktopLauncher() { qputenv("PATH", oldPath_); }
    // Returns the logged addresses in the order they were launched. It returns an empty list when
    // no log exists yet, that is, when nothing has been launched.
    QStringList opened() const {
        QFile log(QString::fromStdString(bin_ + "/xdg-open.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

  private:
    std::string bin_;
    QByteArray oldPath_;
};

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The date given to StartedProgram, 2010-05-03, was a Monday, so the label shows that day with
    // 星期一. Start-up also shows no dialog, and the title names the ledger under the data root.
    void startUpCaptionsTheWindowAndShowsTheDate() {
        StartedProgram program({2010, 5, 3, 9, 4, 5});
        program.start();
        QVERIFY(program.dialogs.shown.empty());
        QCOMPARE(program.window->windowTitle(),
                 QString::fromStdString("Pennywren v6.0 - " + program.folder.file("home") +
                                        "/Pennywren/Data/baby.mdb"));
        QCOMPARE(program.find<QLabel>("dateLabel")->text(),
                 QStringLiteral("今天是2010年05月03日,星期一"));
        QCOMPARE(program.window->palette().color(QPalette::Window), QColor(251, 250, 248));
        QCOMPARE(program.window->size(), QSize(890, 591));

        // Saving a profile name and refreshing appends the name in brackets to the title.
        // updateTitle is called explicitly after the refresh.
        QVERIFY(
            saveLedgerProfile(program.state.ledger.path(), "小明", PasswordChange::Keep).isOk());
        program.trigger("refreshAction");  // reads the profile again
        program.window->updateTitle();
        QVERIFY(program.window->windowTitle().endsWith(QStringLiteral(" - [小明]")));
    }

    void startingOnAPasswordedLedgerAsksBeforeListing() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        QVERIFY(saveLedgerProfile(program.state.ledger.path(), "小明", PasswordChange::Set, "pw")
                    .isOk());
        program.state.ledger.close();
        program.start();  // the prompt is cancelled: nothing is listed
        // The program asks once, with a masked text question whose caption names the profile. With
        // no scripted answer the question counts as cancelled.
        const auto asked = program.dialogs.questions(testing::ScriptedDialogs::Kind::Text);
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].caption, QStringLiteral("请输入帐本[小明]的授权密码"));
        QVERIFY(asked[0].masked);
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 0);

        // The answer PW opens a ledger whose password was set as pw, and the ledger remembers the
        // answer as typed.
        program.dialogs.textAnswers = {QStringLiteral("PW")};
        // The count of slow hash checks is taken before the first successful refresh, so the loop
        // below can prove there was exactly one more.
        const unsigned long verified = passwordVerificationCount();
        program.trigger("refreshAction");
        // One entry lists as three rows: the entry, a blank row and a totals row.
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 3);
        QCOMPARE(program.state.ledger.rememberedPassword(), std::string("PW"));
        // The slow hash is checked once, not at every listing.
        for (int i = 0; i < 10; ++i) program.trigger("refreshAction");
        QCOMPARE(passwordVerificationCount(), verified + 1);
    }

    // A file that is not a database yields one message captioned 提示 that names the path, and the
    // file is left byte for byte as it was.
    void aLedgerThatCannotBeOpenedIsNamedInAMessage() {
        StartedProgram program;
        program.state.ledger.close();
        // The real ledger is removed first, so the path now holds only the bad bytes.
        QVERIFY(std::remove(program.state.ledger.path().c_str()) == 0);
        testing::writeBytes(program.state.ledger.path(), "not a database");
        program.start();
        const auto messages = program.dialogs.messages();
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].caption, QStringLiteral("提示"));
        QVERIFY(messages[0].text.contains(QString::fromStdString(program.state.ledger.path())));
        QCOMPARE(testing::readBytes(program.state.ledger.path()), std::string("not a database"));
    }

    void aLedgerFoundDamagedAfterItOpenedIsClosedAndNamed() {
        StartedProgram program;
        // 500 entries with 60-character notes go in as one transaction, so the file spans many
        // pages. The 4096 bytes that start 8192 bytes before the end are then overwritten.
        QVERIFY(program.state.ledger.store().beginTransaction().isOk());
        for (int i = 0; i < 500; ++i) {
            program.addEntry({2010, 3, 1 + i % 28, 9, 0, 0}, 1, 0, std::string(60, 'n'));
        }
        QVERIFY(program.state.ledger.store().commit().isOk());
        const std::string path = program.state.ledger.path();
        program.state.ledger.close();
        std::string bytes = testing::readBytes(path);
        bytes.replace(bytes.size() - 8192, 4096, std::string(4096, 'x'));  // a torn page
        testing::writeBytes(path, bytes);

        program.start();
        // A list that reads the torn page says so first; the check names the file.
        const auto namesTheDamagedFile = [&] {
            for (const auto& message : program.dialogs.messages()) {
                if (message.text.contains(QStringLiteral("已损坏")) &&
                    message.text.contains(QString::fromStdString(path))) {
                    return true;
                }
            }
            return false;
        };
        // The damage shows only when a listing reads that page, which can happen after start()
        // returns, hence the polling check.
        QTRY_VERIFY(namesTheDamagedFile());
        // Once damage is found, the ledger is closed, the title ends with (未打开), adding is
        // disabled and the damaged bytes are not rewritten.
        QVERIFY(!program.state.ledger.isOpen());
        QVERIFY(program.window->windowTitle().endsWith(QStringLiteral("(未打开)")));
        QVERIFY(!program.find<QPushButton>("addButton")->isEnabled());
        QVERIFY(testing::readBytes(path) == bytes);
    }

    void enlargingKeepsTheControlsAnchored() {
        StartedProgram program;
        program.start();
        program.window->show();
        QWidget* list = program.find<QWidget>("entryList");
        QWidget* add = program.find<QWidget>("addButton");
        QWidget* remove = program.find<QWidget>("deleteButton");
        QWidget* menuLink = program.find<QWidget>("quickMenuLink");
        QWidget* dateLabel = program.find<QWidget>("dateLabel");
        QWidget* modes = program.find<QWidget>("modePanel");
        const QRect listBefore = list->geometry();
        const QPoint addBefore = add->geometry().topLeft();
        const QPoint removeBefore = remove->geometry().topLeft();
        const QPoint linkBefore = menuLink->geometry().topLeft();
        const QPoint dateBefore = dateLabel->geometry().topLeft();
        const QPoint modesBefore = modes->geometry().topLeft();

        // Growing the window by 200 by 150 has these effects. The list stretches both ways, and
        // the two buttons follow the bottom-right corner. The link and the date label follow the
        // right edge, and the mode panel follows the bottom edge.
        program.window->resize(890 + 200, 591 + 150);
        QCOMPARE(list->geometry(), listBefore.adjusted(0, 0, 200, 150));
        QCOMPARE(add->geometry().topLeft(), addBefore + QPoint(200, 150));
        QCOMPARE(remove->geometry().topLeft(), removeBefore + QPoint(200, 150));
        QCOMPARE(menuLink->geometry().topLeft(), linkBefore + QPoint(200, 0));
        QCOMPARE(dateLabel->geometry().topLeft(), dateBefore + QPoint(200, 0));
        QCOMPARE(modes->geometry().topLeft(), modesBefore + QPoint(0, 150));
        // The banner spans the whole new width, 890 + 200 = 1090.
        QCOMPARE(program.find<QWidget>("banner")->width(), 1090);
        QCOMPARE(program.find<QWidget>("summaryPanel")->height(), 469 + 150);
    }

    void atItsSmallestSizeNothingOverlaps() {
        StartedProgram program;
        program.start();
        program.window->show();
        // Asking for 560 by 380 yields a larger window, so a minimum size is enforced. The checks
        // below run at that minimum.
        program.window->resize(560, 380);
        QVERIFY(program.window->width() > 560);
        QVERIFY(program.window->height() > 380);
        const char* names[] = {"entryList", "modePanel",    "deleteButton",
                               "addButton", "summaryPanel", "viewLine"};
        for (const char* a : names) {
            for (const char* b : names) {
                // This compares the addresses of the string literals, not their text. It only
                // serves to test each unordered pair once and to skip a control against itself.
                if (a >= b) continue;
                QVERIFY2(!program.find<QWidget>(a)->geometry().intersects(
                             program.find<QWidget>(b)->geometry()),
                         qPrintable(QStringLiteral("%1 overlaps %2").arg(a, b)));
            }
        }
        // Each side panel's children end above its bottom edge, so none is cut off at the smallest
        // size.
        for (const char* panel : {"summaryPanel", "navigationPanel"}) {
            auto* side = program.find<QWidget>(panel);
            QVERIFY2(side->childrenRect().bottom() < side->height(), panel);
        }
        auto* modes = program.find<QWidget>("modePanel");
        QVERIFY(modes->childrenRect().right() < modes->width());
    }

    void theListIsExportedAsShownAndOpenedByTheDesktop() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 35, 0, "奶粉");
        program.addEntry({2010, 3, 2, 9, 0, 0}, 0, 100, "");
        program.start();
        DesktopLauncher launcher(program.folder, 0);
        // Column 5 is set to 333 just before exporting, so the page proves it copies the width the
        // list shows.
        program.find<QTableView>("entryList")->setColumnWidth(5, 333);

        const std::string page = program.state.htmlFolder + "temp.htm";
        const std::string text = program.state.dataFolder + "/文本显示.txt";
        program.trigger("webPageAction");
        // The page's launch is awaited before the text export starts, so the two log lines come in
        // a fixed order.
        QTRY_COMPARE(launcher.opened().size(), 1);
        program.trigger("textAction");
        QTRY_COMPARE(launcher.opened(),
                     (QStringList{QUrl::fromLocalFile(QString::fromStdString(page)).toString(),
                                  QUrl::fromLocalFile(QString::fromStdString(text)).toString()}));
        QVERIFY(program.dialogs.messages().empty());
        // Both exports are written in GB18030 and are decoded before searching.
        const std::string html = gb18030ToUtf8(testing::readBytes(page)).value();
        QVERIFY(html.find("<td width=\"333\">奶粉</td>") != std::string::npos);
        // An entry with an empty note still gets its cell, holding &nbsp;, at the shown width.
        QVERIFY(html.find("<td width=\"333\">&nbsp;</td>") != std::string::npos);
        QVERIFY(html.find("总支出:35") != std::string::npos);
        const std::string lines = gb18030ToUtf8(testing::readBytes(text)).value();
        // The text export starts with the column headings, spaced out as in the list.
        QVERIFY(lines.rfind("编号    事件日期", 0) == 0);
        QVERIFY(lines.find("奶粉") != std::string::npos);
    }

    void aPageNoProgramOpensSaysWhereItIs() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 35, 0, "奶粉");
        program.start();
        const QString page = QString::fromStdString(program.state.htmlFolder + "temp.htm");
        {
            // A browser that refuses to start: the launcher fails at once.
            DesktopLauncher refusing(program.folder, 4);
            program.trigger("webPageAction");
            // The launcher runs after the trigger returns, so the message is awaited.
            QTRY_COMPARE(program.dialogs.messages().size(), 1u);
            QCOMPARE(program.dialogs.messages().back().text,
                     QStringLiteral("浏览器没能打开这一页。\n文件已保存在:\n") + page);
        }
        // No launcher at all.
        const QByteArray path = qgetenv("PATH");
        // Only a missing folder is on PATH while triggering, and no wait follows. A launcher that
        // cannot be found is therefore reported before trigger returns.
        qputenv("PATH", QByteArray::fromStdString(program.folder.file("nowhere")));
        program.trigger("textAction");
        qputenv("PATH", path);
        QCOMPARE(program.dialogs.messages().size(), 2u);
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("文本编辑器没能打开这个文件。\n文件已保存在:\n") +
                     QString::fromStdString(program.state.dataFolder + "/文本显示.txt"));
    }

    void aCsvExportSaysWhereTheFileWent() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 35, 0, "奶粉");
        program.start();
        const QString file = QString::fromStdString(program.folder.file("导出.csv"));
        // The file name comes from fileAnswers, as if it were chosen in the save dialog. The last
        // message names where it went.
        program.dialogs.fileAnswers = {file};
        program.trigger("exportAllCsvAction");
        QVERIFY(QFile::exists(file));
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("记录已导出为CSV文件:\n") + file);
    }

    void theNotepadKeepsWhatWasTypedWhenAskedTo() {
        StartedProgram program;
        program.start();
        program.trigger("notepadAction");
        auto* notepad = program.window->findChild<QWidget*>("notepadWindow");
        QVERIFY(notepad);
        QCOMPARE(notepad->windowTitle(), QStringLiteral("私密记事本"));
        notepad->findChild<QPlainTextEdit*>("notepadText")->setPlainText(QStringLiteral("秘密"));
        // No answer: the question box was closed, which keeps the text.
        notepad->findChild<QPushButton*>("notepadClose")->click();
        const auto question =
            program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back();
        QCOMPARE(question.text, QStringLiteral("内容已被改变,是否保存?"));
        // Yes is the default button of that question.
        QVERIFY(question.yesByDefault);
        // The closed notepad is deleted later. Flushing deferred deletes lets the next
        // notepadAction build a fresh window that findChild then finds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        program.trigger("notepadAction");
        notepad = program.window->findChild<QWidget*>("notepadWindow");
        QCOMPARE(notepad->findChild<QPlainTextEdit*>("notepadText")->toPlainText(),
                 QStringLiteral("秘密"));
        QCOMPARE(notepad->findChild<QLabel*>("notepadModified")->text(),
                 QStringLiteral("上次修改时间 2010/03/10 12:00:00"));
        notepad->close();
    }

    void theNotepadsTextIsSealedUnderItsPasswordInTheLedgerAndItsBackup() {
        StartedProgram program;
        program.start();
        const QString secret = QStringLiteral("存折密码 4711, 别告诉别人");
        // Searches the raw bytes of a file for the secret's UTF-8 text. It returns false if the
        // file cannot be opened.
        const auto ledgerHoldsSecret = [&](const std::string& path) {
            QFile file(QString::fromStdString(path));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8());
        };
        program.trigger("notepadAction");
        auto* notepad = program.window->findChild<QWidget*>("notepadWindow");
        notepad->findChild<QPlainTextEdit*>("notepadText")->setPlainText(secret);
        notepad->findChild<QPushButton*>("notepadClose")->click();  // saved, still plain
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Until a password is set, the text sits in the ledger file in plain form.
        QVERIFY(ledgerHoldsSecret(program.state.ledger.path()));

        program.trigger("notepadAction");
        notepad = program.window->findChild<QWidget*>("notepadWindow");
        // The new-password prompt takes this answer. The search below checks that the prompt was
        // masked.
        program.dialogs.textAnswers = {QStringLiteral("Secret")};
        notepad->findChild<QPushButton*>("notepadPassword")->click();
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("密码设置成功,请牢记"));
        const auto& shown = program.dialogs.shown;
        const auto asked = std::find_if(shown.begin(), shown.end(), [](const auto& box) {
            return box.caption == QStringLiteral("请输入新密码");
        });
        QVERIFY(asked != shown.end() && asked->masked);
        QVERIFY(!ledgerHoldsSecret(program.state.ledger.path()));
        // The stored notepad record no longer contains the digits either.
        QVERIFY(!QString::fromStdString(readNotepad(program.state.ledger.cursor())->text)
                     .contains(QStringLiteral("4711")));
        notepad->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // SECRET opens text that was sealed under Secret.
        program.dialogs.textAnswers = {QStringLiteral("SECRET")};
        program.trigger("notepadAction");
        notepad = program.window->findChild<QWidget*>("notepadWindow");
        QVERIFY(notepad);
        QCOMPARE(notepad->findChild<QPlainTextEdit*>("notepadText")->toPlainText(), secret);
        notepad->findChild<QPlainTextEdit*>("notepadText")->appendPlainText(QStringLiteral("又及"));
        program.trigger("exitAction");  // saves after asking, then backs the ledger up
        const auto backups = listBackups(backupFolderOf(program.state.dataFolder));
        QCOMPARE(backups.size(), std::size_t(1));
        // Neither the single backup made at exit nor the ledger contains the text, including the
        // appended line.
        QVERIFY(!ledgerHoldsSecret(backupFolderOf(program.state.dataFolder) + backups[0].name));
        QVERIFY(!ledgerHoldsSecret(program.state.ledger.path()));
    }

    void aSaveQuestionKeepsTheWorkUnlessNoIsChosen() {
        const struct {
            const char* how;
            std::function<void(QMessageBox&)> answer;
            bool saves;
        } cases[] = {
            {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
            {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, true},
            {"close box", [](QMessageBox& box) { box.close(); }, true},
            {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        };
        for (const auto& c : cases) {
            // The box has no owner, so only its answer matters here.
            const auto box =
                saveQuestionBox(nullptr, QStringLiteral("询问"),
                                QStringLiteral("内容已被改变,是否保存?"), MessageIcon::Information);
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            c.answer(*box);
            // answeredSave reads the outcome once the box has been answered. The case name labels
            // a failure.
            QVERIFY2(answeredSave(*box) == c.saves, c.how);
        }
    }

    // Names of the controls that Tab visits from the first banner link, until it comes back.
    static QStringList tabWalk(QWidget* first, Qt::Key key) {
        QStringList visited;
        QWidget* at = first;
        // At most 60 steps, so an order that never returns still ends. The walk stops when focus
        // is lost or comes back to the start, and the start is not listed twice.
        for (int step = 0; step < 60; ++step) {
            visited << at->objectName();
            // Backtab is sent with Shift, as a keyboard delivers it.
            QTest::keyClick(at, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            at = QApplication::focusWidget();
            if (!at || at == first) break;
        }
        return visited;
    }

    void tabReachesEveryControlInReadingOrderAndBack() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        // 944.8 + 1 = 945.8 for March, which the expense label below shows as 945.
        program.addEntry({2010, 3, 2, 9, 0, 0}, 944.8, 0);
        program.addEntry({2010, 3, 3, 9, 0, 0}, 1, 0);
        // With the summary panel shown and the child named, all controls in the expected order
        // exist. The month blocks have a Tip label and the year blocks do not.
        QVERIFY(program.state.settings().writeSetting(setting::kSummaryPanelShown, "真").isOk());
        program.nameTheChild();
        program.start();
        program.showActive();
        auto* list = program.find<QTableView>("entryList");
        list->selectRow(0);
        QWidget* first = program.find<QWidget>("childInfoLink");
        first->setFocus();

        QStringList expected = {"childInfoLink", "togglePanelsLink", "quickMenuLink"};
        for (const QString& block : {"month1", "month2", "month3"}) {
            expected << block + "Expense" << block + "Income" << block + "Balance" << block + "Tip";
        }
        for (const QString& block : {"year1", "year2"}) {
            expected << block + "Expense" << block + "Income" << block + "Balance";
        }
        expected << "overviewButton"
                 << "entryList"
                 << "mode0"
                 << "deleteButton"
                 << "addButton";
        const QStringList forward = tabWalk(first, Qt::Key_Tab);
        QCOMPARE(forward, expected);
        QStringList backward = tabWalk(first, Qt::Key_Backtab);
        // The backward walk starts at first and then meets the rest in reverse, so reversing all
        // but element 0 must give the forward order.
        std::reverse(backward.begin() + 1, backward.end());
        QCOMPARE(backward, expected);

        // In the list Tab leaves, arrows move from row to row.
        list->setFocus();
        // Down moves from row 0 to row 1 inside the list, and Ctrl+Tab or F6 leaves the list.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("mode0"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F6);
        QVERIFY(QApplication::focusWidget() != list);

        // Each figure is heard with its period and its exact amount; the eye sees it cut.
        auto* expense = program.find<QLabel>("month1Expense");
        // 945.8 shows as 945: the fraction is dropped, not rounded up to 946. The exact amount is
        // in the accessible name and the tooltip.
        QCOMPARE(expense->text(), QStringLiteral("945"));
        QCOMPARE(QAccessible::queryAccessibleInterface(expense)->text(QAccessible::Name),
                 QStringLiteral("2010年03月的收支信息 支出 945.8"));
        QCOMPARE(expense->toolTip(), QStringLiteral("精确金额: 945.8"));
        QCOMPARE(QAccessible::queryAccessibleInterface(expense)->text(QAccessible::Description),
                 QStringLiteral("显示为 945"));
        auto* marker = program.find<QLabel>("month1Tip");
        QCOMPARE(marker->accessibleName(), QStringLiteral("2010年03月的收支信息 详细信息"));
        // The tip's description carries no markup and quotes the displayed total, 945.
        QVERIFY(!marker->accessibleDescription().contains(QLatin1Char('<')));
        QVERIFY(marker->accessibleDescription().contains(QStringLiteral("总支出:945 ")));
    }

    void enterPressesTheFocusedButton() {
        StartedProgram program;
        program.nameTheChild();
        program.start();
        program.showActive();
        auto* add = program.find<QPushButton>("addButton");
        add->setFocus();
        // Enter on the focused add button opens the entry editor as a visible top-level window. It
        // is deleted because it has no owner that would remove it.
        QTest::keyClick(add, Qt::Key_Return);
        QWidget* editor = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("entryEditor") && window->isVisible()) {
                editor = window;
            }
        }
        QVERIFY(editor);
        delete editor;
    }

    void theChosenRowIsShownBeforeTheDeleteQuestion() {
        StartedProgram program;
        // 28 entries in list mode 2 are enough rows that scrolling to the bottom hides row 0.
        for (int day = 1; day <= 28; ++day) program.addEntry({2010, 2, day, 9, 0, 0}, day, 0);
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.nameTheChild();
        program.start();
        program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
        auto* list = program.find<QTableView>("entryList");
        list->selectRow(0);
        list->scrollToBottom();  // as Ctrl+End or the wheel would
        const auto seen = [list] {
            return list->viewport()->rect().contains(list->visualRect(list->currentIndex()));
        };
        QVERIFY(!seen());
        // The answer is No, so nothing is deleted and only the scrolling and the question are
        // checked.
        program.dialogs.yesNoAnswers = {false};
        program.find<QPushButton>("deleteButton")->click();
        // The chosen row is scrolled into view before the question is asked. The question quotes
        // that row, with (无说明) for the empty note.
        QVERIFY(seen());
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back().text,
                 QStringLiteral("是否删除选中的记录?\n\n2010/02/01 09:00:00  (无说明)  支出 1"));
    }

    void standardButtonsSpeakChinese() {
        // Installing the translations must succeed before the standard buttons are read.
        QVERIFY(installChineseTranslations(*qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("询问"),
                        QStringLiteral("是否删除选中的记录?"),
                        QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        // Only the leading characters are compared, so any text after them, such as a shortcut
        // marker, is allowed.
        QCOMPARE(box.button(QMessageBox::Yes)->text().left(1), QStringLiteral("是"));
        QCOMPARE(box.button(QMessageBox::No)->text().left(1), QStringLiteral("否"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().left(2), QStringLiteral("取消"));
    }

    void aFileDialogOpensInItsFolderWithRoomyColumnsInChinese() {
        QVERIFY(installChineseTranslations(*qApp));
        testing::TempFolder folder;
        QDir().mkpath(QString::fromStdString(folder.file("照片")));
        testing::writeBytes(folder.file("收支记录.csv"), "x");
        const auto dialog = fileDialog(nullptr, FileChoice::Save, QStringLiteral("导出为CSV文件"),
                                       QStringLiteral("CSV 文件 (*.csv)"),
                                       QString::fromStdString(folder.file("收支记录.csv")));
        // The dialog opens in the folder of the suggested file.
        QCOMPARE(dialog->directory().absolutePath(), QString::fromStdString(folder.path()));
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The listing fills in after show, so the test waits for the folder and the file.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("修改日期"));
        // Each figure shows whole: no cell of the size, type and date columns is cut.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex name = list->model()->index(row, 0, list->rootIndex());
            // Columns 1 to 3 are each wider than the text of every cell in them.
            for (int column = 1; column < 4; ++column) {
                const QString text = name.siblingAtColumn(column).data().toString();
                QVERIFY2(list->fontMetrics().horizontalAdvance(text) < list->columnWidth(column),
                         qPrintable(text));
            }
        }
        const QModelIndexList photos = list->model()->match(
            list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, QStringLiteral("照片"));
        QCOMPARE(photos.size(), 1);
        // A folder's type column reads 文件夹.
        QCOMPARE(photos[0].siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
    }

    void thePanelChoiceIsRememberedAcrossStarts() {
        StartedProgram program;
        program.start();
        program.window->show();
        // By default the navigation panel is shown and the summary panel is hidden. One click on
        // the link swaps them.
        QVERIFY(program.find<QWidget>("navigationPanel")->isVisible());
        QVERIFY(!program.find<QWidget>("summaryPanel")->isVisible());
        program.find<QToolButton>("togglePanelsLink")->click();
        QVERIFY(program.find<QWidget>("summaryPanel")->isVisible());
        QVERIFY(!program.find<QWidget>("navigationPanel")->isVisible());

        // A second start() builds a new window on the same settings, which must bring back the
        // swapped choice.
        program.start();  // a new main window on the same settings
        program.window->show();
        QVERIFY(program.find<QWidget>("summaryPanel")->isVisible());
        QVERIFY(!program.find<QWidget>("navigationPanel")->isVisible());
    }

    void startUpWritesTheReportPictures() {
        StartedProgram program;
        program.start();
        const std::string html = program.state.dataFolder + "/Html/";
        // htmlFolder is the data folder's Html subfolder, ending with a slash.
        QCOMPARE(program.state.htmlFolder, html);
        // The pictures can appear after start() returns. The test waits for the last one, pic9,
        // and then checks all nine.
        QTRY_VERIFY(QFile::exists(QString::fromStdString(html + "pic9.gif")));
        for (int i = 1; i <= 9; ++i) {
            QVERIFY(
                QFile::exists(QString::fromStdString(html + "pic" + std::to_string(i) + ".gif")));
        }
    }

    void menusHoldEveryItemInOrder() {
        StartedProgram program;
        program.start();
        const auto captions = [](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions()) {
                // Separators read as "-", so both order and grouping are compared.
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            return texts;
        };
        QCOMPARE(captions(program.find<QMenu>("quickMenu")), (QStringList{"帐户管理",
                                                                          "共享帐本",
                                                                          "设置宝宝信息",
                                                                          "私密记事本",
                                                                          "-",
                                                                          "统计报表",
                                                                          "宝宝日记",
                                                                          "-",
                                                                          "软件选项",
                                                                          "检查更新",
                                                                          "-",
                                                                          "联系我们",
                                                                          "软件主页",
                                                                          "-",
                                                                          "回收站",
                                                                          "恢复备份...",
                                                                          "导出为CSV文件...",
                                                                          "从CSV文件导入...",
                                                                          "导入旧格式帐本...",
                                                                          "-",
                                                                          "退出软件"}));
        QCOMPARE(captions(program.find<QMenu>("tableMenu")),
                 (QStringList{"编辑", "删除", "刷新", "-", "撤销", "重做", "-", "指定日期范围显示",
                              "以网页形式显示", "以文本形式显示", "导出为CSV文件..."}));
    }

    void theContactWindowOpensAndCloses() {
        StartedProgram program;
        program.start();
        program.trigger("contactAction");
        ContactWindow* contact = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The contact window is top-level rather than a child of the main window, so it is
            // looked for among all top-level widgets.
            if (auto* found = qobject_cast<ContactWindow*>(top)) contact = found;
        }
        QVERIFY(contact);
        QCOMPARE(contact->windowTitle(), QStringLiteral("联系我们"));
        contact->findChild<QPushButton*>("closeButton")->click();
        // closeButton hides the window.
        QVERIFY(!contact->isVisible());
    }

    void exitClosesTheWindowKeepsItsStateAndBacksUp() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        program.start();
        program.window->show();
        program.trigger("exitAction");
        // Exit hides the window, stores window state 0, removes the Html folder and makes one
        // backup. The backup is named after the program's time and counts its one entry.
        QVERIFY(!program.window->isVisible());
        QCOMPARE(program.state.settings().readSetting(setting::kWindowState), std::string("0"));
        QVERIFY(!fileExists(program.state.dataFolder + "/Html"));
        const auto backups = listBackups(backupFolderOf(program.state.dataFolder));
        QCOMPARE(backups.size(), std::size_t(1));
        QCOMPARE(backups[0].name, std::string("2010年3月10日12时.mdb"));
        QCOMPARE(backups[0].entries, 1LL);
    }

    void optionsAreWrittenAtOnceAndAutostartIsTheDesktopEntry() {
        StartedProgram program;
        program.start();
        program.trigger("optionsAction");
        auto* options = program.window->findChild<QWidget*>("optionsWindow");
        QVERIFY(options);
        const auto box = [&](const char* name) { return options->findChild<QCheckBox*>(name); };
        // After the first start, the four basic boxes are clear and the three backup boxes are
        // ticked.
        for (const char* basic :
             {"autostartBox", "hideToTrayBox", "keepEditorOpenBox", "deleteWithoutAskingBox"}) {
            QVERIFY2(!box(basic)->isChecked(), basic);
        }
        for (const char* backup :
             {"backupOnExitBox", "backupOncePerDayBox", "deleteOldBackupsBox"}) {
            QVERIFY2(box(backup)->isChecked(), backup);
        }
        // The backup tab names the real folders.
        const QString help = options->findChild<QLabel*>("backupHelp")->text();
        // The help text names both the backup folder and the ledger folder.
        QVERIFY(help.contains(QString::fromStdString(backupFolderOf(program.state.dataFolder))));
        QVERIFY(help.contains(QString::fromStdString(program.state.ledgerFolder())));
        // This copy is read after each click, with no close or apply in between, so each tick is
        // written at once.
        const Settings settings = program.state.settings();
        box("backupOnExitBox")->setChecked(false);
        // With backup on exit cleared, the once-per-day box is disabled but keeps its tick.
        QVERIFY(!box("backupOncePerDayBox")->isEnabled());
        QVERIFY(box("backupOncePerDayBox")->isChecked());
        QCOMPARE(settings.readSetting(setting::kBackupOnExit), std::string("假"));
        box("backupOnExitBox")->setChecked(true);
        QVERIFY(box("backupOncePerDayBox")->isEnabled());
        box("deleteWithoutAskingBox")->setChecked(true);
        QCOMPARE(settings.readSetting(setting::kDeleteWithoutAsking), std::string("真"));

        const std::string entry = program.state.autostartEntry;
        box("autostartBox")->setChecked(true);
        // The program runs on a data root of its own: the start at log-on names it.
        QVERIFY(testing::readBytes(entry).find("\" --data-root \"" + program.folder.file("home") +
                                               "\"\n") != std::string::npos);
        box("autostartBox")->setChecked(false);
        // Clearing the box removes the entry file.
        QVERIFY(!fileExists(entry));
        // Where the entry cannot be written, the user is told and the box keeps the tick.
        const std::string autostartFolder = entry.substr(0, entry.rfind('/'));
        QVERIFY(QDir().rmdir(QString::fromStdString(autostartFolder)));
        // A file now stands where the autostart folder was, so writing the entry fails.
        testing::writeBytes(autostartFolder, "a file where the folder should be");
        box("autostartBox")->setChecked(true);
        QVERIFY(!program.dialogs.messages().empty());
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("设置失败!"));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("Sorry"));
        // After the failure, the message captioned Sorry is shown and the box keeps its tick.
        QVERIFY(box("autostartBox")->isChecked());
    }

    void aDeletedEntryWaitsInTheBinAndComesBack() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0, "奶粉");
        program.addEntry({2010, 3, 2, 9, 0, 0}, 6, 0, "尿不湿");
        // Deleted 40 days ago: leaves the bin once the ledger is found whole.
        QVERIFY(program.state.ledger.cursor()
                    .query("INSERT INTO home_sz_bin (\"我的编号\", \"我的备注\", \"删除时间\") "
                           "VALUES (99, '旧的', '2010/01/29 12:00:00')")
                    .isOk());
        // Deleting without asking means the delete button acts with no question.
        QVERIFY(program.state.settings().writeSetting(setting::kDeleteWithoutAsking, "真").isOk());
        program.start();
        const auto binCount = [&] {
            // Yields -1 when the query fails, so a failure cannot pass as an empty bin.
            return program.state.ledger.cursor().query("SELECT count(*) AS n FROM home_sz_bin")
                       ? program.state.ledger.cursor().getInt("n")
                       : -1;
        };
        // Purging happens after start() returns, hence the polling check.
        QTRY_COMPARE(binCount(), 0);
        auto* list = program.find<QTableView>("entryList");
        list->setCurrentIndex(list->model()->index(0, 1));
        program.find<QPushButton>("deleteButton")->click();
        // Two entries list as four rows, and deleting one leaves three.
        QCOMPARE(list->model()->rowCount(), 3);

        program.trigger("recycleBinAction");
        auto* bin = program.window->findChild<QWidget*>("recycleBinWindow");
        QVERIFY(bin);
        auto* binned = bin->findChild<QTreeWidget*>("binList");
        QCOMPARE(binned->topLevelItemCount(), 1);
        QCOMPARE(binned->topLevelItem(0)->text(5), QStringLiteral("奶粉"));
        // The deletion time is the program's own time.
        QCOMPARE(binned->topLevelItem(0)->text(6), QStringLiteral("2010/03/10 12:00:00"));
        bin->findChild<QPushButton*>("restoreButton")->click();
        QCOMPARE(binned->topLevelItemCount(), 0);
        QCOMPARE(list->model()->rowCount(), 4);
        bin->close();
    }

    void severalChosenEntriesGoToTheBinTogetherAndComeBackWithCtrlZ() {
        StartedProgram program;
        for (int day = 1; day <= 3; ++day) program.addEntry({2010, 3, day, 9, 0, 0}, day, 0);
        program.dialogs.yesNoAnswers = {true};
        program.start();
        auto* list = program.find<QTableView>("entryList");
        list->setCurrentIndex(list->model()->index(0, 1));
        // Selecting all takes in the totals row as well. Only the three entries go to the bin,
        // after a single question.
        list->selectAll();  // the totals row too, which is no entry
        const int listed = list->model()->rowCount();
        program.find<QPushButton>("deleteButton")->click();
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).size(),
                 std::size_t(1));
        // An empty ledger lists no rows at all, not even the blank and totals rows.
        QCOMPARE(list->model()->rowCount(), 0);
        program.trigger("recycleBinAction");
        auto* bin = program.window->findChild<QWidget*>("recycleBinWindow");
        auto* binned = bin->findChild<QTreeWidget*>("binList");
        QCOMPARE(binned->topLevelItemCount(), 3);
        program.trigger("recycleBinAction");  // the same window again
        QCOMPARE(program.window->findChildren<QWidget*>("recycleBinWindow").size(), 1);

        auto* menu = program.find<QMenu>("tableMenu");
        const auto undoItem = [&] {
            // The undo caption is refreshed when the menu is about to show, so it is emitted
            // before reading.
            emit menu->aboutToShow();
            return program.find<QAction>("undoAction");
        };
        QCOMPARE(undoItem()->text(), QStringLiteral("撤销删除"));
        // A child setup window may be open after start. It is closed so the main window can take
        // the shortcut.
        if (auto* setup = program.window->findChild<QWidget*>("childSetupWindow")) setup->close();
        program.showActive();
        QTest::keyClick(program.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(list->model()->rowCount(), listed);
        // After Ctrl+Z, nothing undoable is left: undo reads plain 撤销 and is disabled, while redo
        // reads 重做删除.
        QCOMPARE(undoItem()->text(), QStringLiteral("撤销"));  // the entries came from before
        QVERIFY(!undoItem()->isEnabled());
        QCOMPARE(program.find<QAction>("redoAction")->text(), QStringLiteral("重做删除"));
        // The open bin window follows undo and redo without being reopened.
        QTRY_COMPARE(binned->topLevelItemCount(), 0);  // the open bin follows
        QTest::keyClick(program.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(list->model()->rowCount(), 0);
        QTRY_COMPARE(binned->topLevelItemCount(), 3);
        bin->close();
    }

    void theBinClosesOnEscape() {
        StartedProgram program;
        program.start();
        if (auto* setup = program.window->findChild<QWidget*>("childSetupWindow")) setup->close();
        program.trigger("recycleBinAction");
        auto* bin = program.window->findChild<QWidget*>("recycleBinWindow");
        QVERIFY(bin);
        bin->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(bin));
        // Escape goes to the bin's focused control if it has one, otherwise to the window itself.
        QTest::keyClick(bin->focusWidget() ? bin->focusWidget() : bin, Qt::Key_Escape);
        QVERIFY(!bin->isVisible());
    }

    void aBackupIsRestoredAsANewLedgerAndOpened() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        program.addEntry({2010, 3, 2, 9, 0, 0}, 6, 0);
        const std::string bak = backupFolderOf(program.state.dataFolder);
        // The backup is dated 2010/03/09 20:00 and holds two entries. The third entry comes after
        // it and must not reappear.
        QVERIFY(backupLedger(program.state.ledger.path(), bak, {2010, 3, 9, 20, 0, 0}).isOk());
        program.addEntry({2010, 3, 3, 9, 0, 0}, 7, 0);  // after the backup
        QVERIFY(program.state.settings().writeSetting("上次备份失败", "磁盘已满").isOk());
        program.start();
        // A failure stored under 上次备份失败 is reported at start with its text.
        QVERIFY(program.dialogs.messages().back().text.contains(QStringLiteral("磁盘已满")));
        // The yes answer confirms the restore question.
        program.dialogs.yesNoAnswers = {true};
        program.trigger("restoreBackupAction");
        auto* restore = program.window->findChild<QDialog*>("restoreBackupWindow");
        QVERIFY(restore);
        auto* list = restore->findChild<QTreeWidget*>("backupList");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("2010/03/09 20:00:00"));
        // Column 0 holds the backup time, column 2 the entry count, 2, and column 3 the ledger's
        // profile name.
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("2"));
        QCOMPARE(list->topLevelItem(0)->text(3),
                 QString::fromStdString(program.state.ledger.profile().name));
        restore->findChild<QPushButton*>("restoreButton")->click();
        // Restoring writes a new ledger in the ledger folder, named after the backup time, and
        // opens it in place of the current one.
        QCOMPARE(program.state.ledger.path(),
                 program.state.ledgerFolder() + "恢复 2010年3月9日20时.mdb");
        // The backup's two entries, with the blank and the totals rows.
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 4);
    }

    void anEmptyBackupListKeepsItsColumns() {
        StartedProgram program;
        program.start();
        program.trigger("restoreBackupAction");
        auto* restore = program.window->findChild<QDialog*>("restoreBackupWindow");
        QVERIFY(restore);
        auto* list = restore->findChild<QTreeWidget*>("backupList");
        QCOMPARE(list->topLevelItemCount(), 0);
        // With no backups, restore is disabled, yet every column keeps a usable width.
        QVERIFY(!restore->findChild<QPushButton*>("restoreButton")->isEnabled());
        QVERIFY(list->columnWidth(0) >
                list->fontMetrics().horizontalAdvance(QStringLiteral("2010/03/09 20:00:00")));
        for (int column = 1; column < 4; ++column) {
            QVERIFY(list->columnWidth(column) >= list->header()->sectionSizeHint(column));
        }
        restore->close();
    }

    void windowsOpenCentredOnTheirOwner() {
        StartedProgram program;
        program.start();
        program.window->move(40, 30);
        program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
        // Each window must open centred, within 2 pixels, on this frame centre.
        const QPoint centre = program.window->frameGeometry().center();
        const auto opened = [&](const char* name) -> QWidget* {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String(name) && window->isVisible())
                    return window;
            }
            return nullptr;
        };
        const struct {
            std::function<void()> open;
            const char* window;
        } cases[] = {
            {[&] { program.find<QPushButton>("addButton")->click(); }, "entryEditor"},
            {[&] { program.trigger("notepadAction"); }, "notepadWindow"},
            {[&] { program.trigger("optionsAction"); }, "optionsWindow"},
            {[&] { program.trigger("recycleBinAction"); }, "recycleBinWindow"},
            {[&] { program.trigger("childProfileAction"); }, "childSetupWindow"},
            {[&] { program.trigger("shareAction"); }, "shareWindow"},
        };
        for (const auto& c : cases) {
            c.open();
            QWidget* window = opened(c.window);
            QVERIFY2(window, c.window);
            // Centred on the owner, unless that would cross the screen's edge.
            const QRect room = window->screen()->availableGeometry();
            const QRect frame = window->frameGeometry();
            const QPoint offset = frame.center() - centre;
            // A window either fits in the available area or is wider than the area.
            QVERIFY2(room.contains(frame) || frame.width() > room.width(), c.window);
            // On each axis, either the centres match within 2 pixels or the frame touches that
            // side's screen edge.
            QVERIFY2(std::abs(offset.x()) <= 2 || frame.left() == room.left() ||
                         frame.right() == room.right(),
                     c.window);
            QVERIFY2(std::abs(offset.y()) <= 2 || frame.top() == room.top() ||
                         frame.bottom() == room.bottom(),
                     c.window);
            // Each window is closed, so the next lookup cannot find the previous one.
            window->close();
        }
    }

    void questionsOpenCentredOnTheirOwnerEvenMaximised() {
        QWidget owner;
        owner.setGeometry(60, 50, 520, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        for (bool maximised : {false, true}) {
            if (maximised) owner.showMaximized();
            const QRect room = owner.screen()->availableGeometry();
            // Once the owner is maximised, the expected centre is that of the available area.
            const QPoint centre = maximised ? room.center() : owner.frameGeometry().center();
            const auto box = saveQuestionBox(&owner, QStringLiteral("询问"),
                                             QStringLiteral("上次程序被结束时, 这些内容还没有保存"),
                                             MessageIcon::Question);
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            const QPoint offset = box->frameGeometry().center() - centre;
            QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                     maximised ? "maximised" : "normal");
            // The box lies fully inside the available area in both states.
            QVERIFY(room.contains(box->frameGeometry()));
        }
    }

    // One row ends the program from the exit menu item, the other by a termination signal.
    void endingWithAnotherWindowOpenEndsTheProgram_data() {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("退出软件") << false;
        QTest::newRow("SIGTERM") << true;
    }

    void endingWithAnotherWindowOpenEndsTheProgram() {
        QFETCH(bool, bySignal);
        StartedProgram program;
        program.start();
        program.window->show();
        QSignalSpy ended(program.window.get(), &MainWindow::programEnded);
        // A contact window is opened first, so the end must happen with a second window open.
        const int status = program.runUntilEnded([&] {
            program.trigger("contactAction");
            if (bySignal) {
                ::raise(SIGTERM);
            } else {
                program.trigger("exitAction");
            }
        });
        // Both ways return status 0, emit programEnded once, hide every top-level window and close
        // the ledger.
        QCOMPARE(status, 0);
        QCOMPARE(ended.count(), 1);
        for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!window->isVisible());
        QVERIFY(!program.state.ledger.isOpen());

        program.window->close();  // the exit steps ran once and stay done
        // Closing the window after the end does not emit programEnded again.
        QCOMPARE(ended.count(), 1);
    }

    void theTrayBringsBackTheRememberedState() {
        StartedProgram program;
        program.start();
        // The stored state 3 brings the window back maximised when it returns from the tray.
        QVERIFY(program.state.settings().writeSetting(setting::kWindowState, "3").isOk());
        program.window->hide();
        program.window->returnFromTray();
        QVERIFY(program.window->isVisible());
        QVERIFY(program.window->windowState() & Qt::WindowMaximized);
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::MainWindowTest)
#include "main_window_test.moc"
