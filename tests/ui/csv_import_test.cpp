/*
 * Checks the CSV import path end to end through a StartedProgram: entries are exported and read
 * back, ambiguous day/month dates are settled in the preview, broken lines are skipped, and
 * reading or importing can be cancelled. Each test scripts the file dialog with a path, fires
 * importCsvAction, and waits for the preview dialog or the progress window to appear. The import
 * button in the preview starts the import itself. Results are checked through the scripted
 * dialogs' last message and through SQL on the home_sz table.
 */
#include <QAccessible>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "platform/ui/progress_window.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

class CsvImportTest : public QObject {
    Q_OBJECT

    static QString written(StartedProgram& program, const std::string& bytes) {
        const std::string path = program.folder.file("in.csv");
        testing::writeBytes(path, bytes);
        return QString::fromStdString(path);
    }
    // Chooses the file in "从CSV文件导入..."; the preview once the file is read.
    static QDialog* previewOf(StartedProgram& program, const QString& file) {
        // The file answer must be queued before the action fires, because the action asks for the
        // path straight away.
        program.dialogs.fileAnswers = {file};
        program.trigger("importCsvAction");
        QDialog* preview = nullptr;
        // Reading the file happens between the action and the preview, so the helper polls until
        // the dialog exists. A null return means it never appeared within qWaitFor's default
        // timeout.
        const bool shown = QTest::qWaitFor([&] {
            preview = program.window->findChild<QDialog*>("csvImportDialog");
            return preview != nullptr;
        });
        return shown ? preview : nullptr;
    }
    static QString lastMessage(StartedProgram& program) {
        // Returns an empty string when no message arrives in time, so a comparison with the
        // expected text fails instead of the call reading past an empty list.
        if (!QTest::qWaitFor([&] { return !program.dialogs.messages().empty(); })) return {};
        return program.dialogs.messages().back().text;
    }
    static std::vector<std::string> column(StartedProgram& program, const std::string& name) {
        std::vector<std::string> values;
        (void)program.state.ledger.cursor().forEachRow(
            "SELECT " + name + " FROM home_sz ORDER BY 我的编号", {},
            [&](const RowReader& row) { values.emplace_back(row.text(0)); });
        return values;
    }

    static QString manyRows(StartedProgram& program) {
        // The header plus 10000 identical rows give the reading and the import enough work to be
        // caught part way through.
        std::string text = "日期,支出,收入,经手人,备注\n";
        for (int i = 0; i < 10000; ++i) text += "2010-03-01 08:00:00,1,,妈妈,x\n";
        return written(program, text);
    }
    // Starts the import of the file and returns once some of its Entries are
    // in and more are coming.
    static QPointer<ProgressWindow> halfImported(StartedProgram& program, const QString& file) {
        QDialog* preview = previewOf(program, file);
        if (!preview) return nullptr;
        // The import runs while events are processed, so the helper spins the event loop until the
        // progress share leaves zero. It stops early if the QPointer clears because the window was
        // destroyed, and then returns null.
        preview->findChild<QPushButton*>("importButton")->click();
        QPointer<ProgressWindow> progress =
            program.window->findChild<ProgressWindow*>("importProgress");
        while (progress && progress->share() == 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return progress;
    }

  private slots:
    void entriesGoOutToCsvAndComeBackAfterThePreview() {
        StartedProgram program;
        // The description holds a comma and double quotes, and the second one starts with an
        // equals sign, so quoting and formula protection both have to survive the round trip.
        program.addEntry({2010, 3, 1, 9, 0, 0}, 35, 0, "奶粉, \"大罐\"");
        program.addEntry({2010, 3, 2, 9, 0, 0}, 0, 100, "=1+2");
        program.start();
        const QString file = QString::fromStdString(program.folder.file("out.csv"));
        program.dialogs.fileAnswers = {file};
        program.trigger("exportAllCsvAction");
        // The exported file must hold the formula-like text with a leading apostrophe and end its
        // line with CRLF.
        QVERIFY(testing::readBytes(file.toStdString()).find(",'=1+2\r\n") != std::string::npos);
        // Emptying the table makes every entry in the file new to the ledger, so both of them can
        // be imported.
        QVERIFY(program.state.ledger.cursor().query("DELETE FROM home_sz").isOk());
        program.dialogs.shown.clear();  // where the export went

        QDialog* preview = previewOf(program, file);
        QVERIFY(preview);
        QVERIFY(preview->findChild<QLabel*>("importSummary")
                    ->text()
                    .contains(QStringLiteral("可以导入 2 条记录, 0 行无法读取。")));
        // These dates leave no doubt about their order, so the preview offers no choice of date
        // order.
        QVERIFY(!preview->findChild<QGroupBox*>("importDateOrder"));
        preview->findChild<QPushButton*>("importButton")->click();
        QCOMPARE(lastMessage(program), QStringLiteral("已导入 2 条记录。"));
        // Four rows are the two entries, the empty row and the totals row.
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 4);
        // The apostrophe added on export is gone again after the import.
        QCOMPARE(column(program, "我的备注"), (std::vector<std::string>{"奶粉, \"大罐\"", "=1+2"}));

        // The same file again adds nothing, and the message says why.
        program.dialogs.shown.clear();
        preview = previewOf(program, file);
        QVERIFY(preview);
        preview->findChild<QPushButton*>("importButton")->click();
        // Entries already in the ledger are counted as skipped, not added twice.
        QCOMPARE(lastMessage(program),
                 QStringLiteral("已导入 0 条记录。\n已跳过 2 条帐本中已有的记录。"));
        QCOMPARE(column(program, "我的备注").size(), 2u);
    }

    void aHomeBankFilesDateOrderIsChosenInThePreview() {
        StartedProgram program;
        program.start();
        // The file is semicolon-separated with an English header, and its first date can be read
        // either way round. Its memos hold double quotes inside fields that are not quoted.
        const QString file = written(program,
                                     "date;payment;info;payee;memo;amount;category;tags\n"
                                     "03/04/2024;0;;Oma;Monitor 24\" Zoll;-40,00;Bill;tag1\n"
                                     "05/06/2024;0;;;Größe 30 \"rot\";120.5;Gift;\n");
        QDialog* preview = previewOf(program, file);
        QVERIFY(preview);
        auto* importButton = preview->findChild<QPushButton*>("importButton");
        auto* rows = preview->findChild<QTableWidget*>("importPreview");
        QVERIFY(!importButton->isEnabled());  // nothing until the order is chosen
        // Before an order is chosen, the preview shows the date exactly as it stands in the file.
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("03/04/2024"));
        auto* monthFirst = preview->findChild<QRadioButton*>("monthDayYear");
        auto* dayFirst = preview->findChild<QRadioButton*>("dayMonthYear");
        // Neither order is checked at first, so the import cannot start on a guess.
        QVERIFY(monthFirst && dayFirst && !monthFirst->isChecked() && !dayFirst->isChecked());
        QVERIFY(monthFirst->text().startsWith(QStringLiteral("月/日/年 (HomeBank 默认)")));
        QVERIFY(monthFirst->text().contains(QStringLiteral("03/04/2024 → 2024年3月4日")));
        QVERIFY(dayFirst->text().contains(QStringLiteral("03/04/2024 → 2024年4月3日")));

        // A screen reader's toggle chooses as a click does.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(monthFirst);
        // The accessibility toggle action has to check the button and enable importing, just as a
        // click would.
        spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(monthFirst->isChecked());
        QVERIFY(importButton->isEnabled());
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("2024/03/04 00:00:00"));
        // Switching to day-first rewrites the preview straight away and leaves the import button
        // enabled.
        dayFirst->click();
        QVERIFY(importButton->isEnabled());
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("2024/04/03 00:00:00"));
        importButton->click();
        QCOMPARE(lastMessage(program), QStringLiteral("已导入 2 条记录。"));
        // With day-first chosen, 03/04/2024 becomes 3 April and 05/06/2024 becomes 5 June.
        QCOMPARE(column(program, "我的日期"),
                 (std::vector<std::string>{"2024/04/03 00:00:00", "2024/06/05 00:00:00"}));
        // A quote inside an unquoted field is kept as a literal character.
        QCOMPARE(column(program, "我的备注"),
                 (std::vector<std::string>{"Monitor 24\" Zoll", "Größe 30 \"rot\""}));
    }

    void anUnclosedQuoteCostsItsOwnLineOnly() {
        StartedProgram program;
        program.start();
        // The quote that opens on the third line of the file is never closed. That line must be
        // the only one lost, and the lines after it must be read normally.
        const QString file = written(program,
                                     "日期,支出,收入,经手人,备注\n"
                                     "2010-03-01 08:00:00,1,,妈妈,第2行\n"
                                     "2010-03-02 08:00:00,2,,妈妈,\"第3行没有闭合\n"
                                     "2010-03-03 08:00:00,3,,妈妈,第4行\n"
                                     "2010-03-04 08:00:00,4,,妈妈,第5行\n");
        QDialog* preview = previewOf(program, file);
        QVERIFY(preview);
        QVERIFY(preview->findChild<QLabel*>("importSummary")
                    ->text()
                    .contains(QStringLiteral("可以导入 3 条记录, 1 行无法读取。")));
        auto* problems = preview->findChild<QListWidget*>("importProblems");
        // The problem list gives one entry, naming the file line and its reason.
        QCOMPARE(problems->count(), 1);
        QCOMPARE(problems->item(0)->text(), QStringLiteral("第3行: 引号没有闭合"));
        preview->findChild<QPushButton*>("importButton")->click();
        QCOMPARE(lastMessage(program), QStringLiteral("已导入 3 条记录。"));
        QCOMPARE(column(program, "我的备注"),
                 (std::vector<std::string>{"第2行", "第4行", "第5行"}));
    }

    void bothReadingsCanBeCancelledAndACancelledImportAddsNothing() {
        StartedProgram program;
        program.start();
        const QString file = manyRows(program);
        program.dialogs.fileAnswers = {file};
        program.trigger("importCsvAction");
        // The progress window is already there while the file is read, before any preview exists.
        QPointer<ProgressWindow> progress =
            program.window->findChild<ProgressWindow*>("importProgress");
        QVERIFY(progress);
        // The window's button cancels the reading, so no preview and no message may follow.
        progress->findChild<QPushButton*>()->click();
        QTest::qWait(100);
        QVERIFY(!program.window->findChild<QDialog*>("csvImportDialog"));
        QVERIFY(program.dialogs.messages().empty());

        // The same file is imported again, and this time it is cancelled after some entries were
        // already added.
        progress = halfImported(program, file);
        QVERIFY(progress);
        progress->findChild<QPushButton*>()->click();
        QCOMPARE(lastMessage(program), QStringLiteral("导入已取消, 没有添加任何记录。"));
        QTest::qWait(100);
        QVERIFY(column(program, "我的备注").empty());
        // A cancelled import leaves no entries and no undo step behind.
        QVERIFY(!program.state.ledger.history().nextUndo());
    }

    void theProgramEndingDuringAnImportTakesItBackWithoutAQuestion() {
        StartedProgram program;
        program.start();
        // The main window is closed while the import is part way through.
        QPointer<ProgressWindow> progress = halfImported(program, manyRows(program));
        QVERIFY(progress);
        progress->show();  // as it is once the import has taken a moment
        const std::string path = program.state.ledger.path();
        program.window->close();
        // No question is asked on the way out.
        QVERIFY(program.dialogs.messages().empty());
        // The ledger file is opened again directly with SQLite, which shows the partial import was
        // taken back: no rows remain.
        auto ledger = SqliteConnection::open(path);
        QVERIFY(ledger);
        QCOMPARE(std::get<long long>(
                     (*ledger)->run("SELECT count(*) FROM home_sz")->rows[0][0].variant()),
                 0LL);
    }

    // An import shorter than the moment the window waits must not leave it on
    // screen over the message that follows.
    void aProgressWindowHiddenBeforeItAppearedStaysHidden() {
        // An owner widget alone is enough to build the window, with no program state at all.
        QWidget owner;
        ProgressWindow progress(QStringLiteral("从CSV文件导入"), &owner);
        progress.hide();
        // After 500 ms the window must still be hidden, even though it was hidden before it was
        // ever shown.
        QTest::qWait(500);
        QVERIFY(!progress.isVisible());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::CsvImportTest)
#include "csv_import_test.moc"
