/*
 * A QtTest suite that starts the program through StartedProgram and checks the entry list, the
 * month and year summary panel, the range panel and the delete and edit paths. Each test fills the
 * ledger and settings first and only then calls start(), so the window reads that state as it
 * opens. Tests that delete an entry script the yes/no answer on program.dialogs before the delete.
 * The small helpers read cells, colours and label texts through the "entryList" table view's
 * current model. snapshot compares that live model with a freshly built EntryListModel, to show
 * that incremental updates end where a full relisting would.
 */
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "entries/cell_colours.h"
#include "entries/ui/entry_list_model.h"
#include "entries/ui/entry_list_view.h"
#include "ledger/month_totals.h"
#include "ledger/ui/date_box.h"
#include "platform/ui/combo_names.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// The entry list, its views and the summary panel, driven through the main window.
class EntryListTest : public QObject {
    Q_OBJECT

  private:
    // Looks the model up again on each call rather than caching it, so a test sees whichever model
    // the view holds after a mode change or relisting.
    static QAbstractItemModel* model(StartedProgram& program) {
        return program.find<QTableView>("entryList")->model();
    }
    // Reads the display text; an out-of-range row or column gives an invalid index, whose data
    // converts to an empty string rather than failing.
    static QString cell(StartedProgram& program, int row, int column) {
        return model(program)->index(row, column).data().toString();
    }
    // Reads the foreground colour role; a cell with no colour set yields an invalid QColor, which
    // compares unequal to any named colour.
    static QColor textColour(StartedProgram& program, int row, int column) {
        return model(program)->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
    // find is expected to locate the label by object name; these tests only ask for labels the
    // window is known to hold.
    static QString label(StartedProgram& program, const char* name) {
        return program.find<QLabel>(name)->text();
    }

  private slots:
    // As the program does before its first window.
    void initTestCase() { nameDropDownListsByTheirLabels(); }

    // Seeds 150 entries in one transaction, each timed at hour at/60 and minute at%60 of
    // 2010-01-01, with the index as its note.
    void theRecentViewKeepsTiesOldestFirst() {
        StartedProgram program;
        QVERIFY(program.state.ledger.store().beginTransaction().isOk());
        for (int i = 0; i < 150; ++i) {
            // With entry 50 at 00:49, entries 49 and 50 share a timestamp; the recent view keeps
            // the whole tie rather than cutting it at 100.
            const int at = i == 50 ? 49 : i;  // entry 50, the 100th newest, ties with entry 49
            program.addEntry({2010, 1, 1, at / 60, at % 60, 0}, i + 1, 0, std::to_string(i));
        }
        // Committing before start() matters: the window lists only what is already in the store.
        QVERIFY(program.state.ledger.store().commit().isOk());
        program.start();

        // Entries 49 through 149 give 101 rows, and the list adds two more, a blank row and a
        // summary row.
        QCOMPARE(model(program)->rowCount(), 101 + 2);
        // Column 5 carries the note, so the first row shows entry 49, the older of the tie, ahead
        // of entry 50.
        QCOMPARE(cell(program, 0, 5), QStringLiteral("49"));
        QCOMPARE(cell(program, 1, 5), QStringLiteral("50"));
        QCOMPARE(cell(program, 100, 5), QStringLiteral("149"));
        // Row 101 is the blank separator row between the entries and the summary row.
        QCOMPARE(cell(program, 101, 1), QString());
        QCOMPARE(cell(program, 102, 1), QStringLiteral("统计信息"));
        // The recent view is radio mode0, the default when no list mode is stored.
        QVERIFY(program.find<QRadioButton>("mode0")->isChecked());
    }

    // The clock defaults to March 2010, so a stored month mode of "1" would find no rows for the
    // one January entry.
    void anEmptyMonthFallsBackToTheRecentView() {
        StartedProgram program;
        program.addEntry({2010, 1, 5, 9, 0, 0}, 5, 0);
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "1").isOk());
        program.start();
        QVERIFY(program.find<QRadioButton>("mode0")->isChecked());
        // The fallback is written back, so the stored mode reads "0" afterwards rather than
        // keeping "1".
        QCOMPARE(program.state.settings().readSetting(setting::kListMode), std::string("0"));
        // One entry plus the blank and summary rows.
        QCOMPARE(model(program)->rowCount(), 3);
    }

    void anEmptyLedgerListsNothingAndShowsZeros() {
        StartedProgram program;
        program.start();
        // With no entries, the list gets neither a blank row nor a summary row, and the view is
        // disabled.
        QCOMPARE(model(program)->rowCount(), 0);
        QVERIFY(!program.find<QTableView>("entryList")->isEnabled());
        // The headings count back from the clock's month: three months back from March and two
        // years back from 2010, even when there is nothing to sum.
        QCOMPARE(label(program, "month1Heading"), QStringLiteral("2010年03月的收支信息"));
        QCOMPARE(label(program, "month2Heading"), QStringLiteral("2010年02月的收支信息"));
        QCOMPARE(label(program, "month3Heading"), QStringLiteral("2010年01月的收支信息"));
        QCOMPARE(label(program, "year1Heading"), QStringLiteral("2010年的总体收支信息"));
        QCOMPARE(label(program, "year2Heading"), QStringLiteral("2009年的总体收支信息"));
        for (const char* value :
             {"month1Expense", "month2Income", "month3Balance", "year1Expense", "year2Balance"}) {
            QCOMPARE(label(program, value), QStringLiteral("0"));
        }
    }

    // Worked figures with the clock at 2010-03-10: expense 1234.7 shows 1234; daily 1234.7/10 =
    // 123.47 shows 123; the month projection is 123×31 = 3813, from the cut daily figure; income
    // 500 over all 31 days gives 16.
    void theMonthTooltipFollowsTheWorkedExample() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        program.addEntry({2010, 3, 2, 9, 0, 0}, 1234.7, 0);
        program.addEntry({2010, 3, 3, 9, 0, 0}, 0, 500);
        program.start();
        QCOMPARE(
            program.find<QLabel>("month1Tip")->toolTip(),
            QStringLiteral("2010年03月收支信息<br><hr><br>总支出:1234  平均每日支出:123 (10Days) "
                           "预计全月支出:3813<br>总收入:500   平均每日收入:16 (31Days)"));
        // Balance is 500 − 1234.7 = −734.7, shown cut toward zero as -734.
        QCOMPARE(label(program, "month1Expense"), QStringLiteral("1234"));
        QCOMPARE(label(program, "month1Balance"), QStringLiteral("-734"));

        // The overview button sits on the other panel, so the panels are toggled first to reach
        // it.
        program.window->togglePanels();
        program.find<QToolButton>("overviewButton")->click();
        // The button shows the same summary as a message box, the last one recorded by the
        // scripted dialogs.
        const auto shown = program.dialogs.messages().back();
        QCOMPARE(shown.caption, QStringLiteral("统计概况"));
        // The message uses \r\n line breaks where the tooltip uses <br>, and the check below
        // confirms no markup leaks through.
        QVERIFY(shown.text.startsWith(QStringLiteral("2010年03月收支信息\r\n总支出:1234 ")));
        QVERIFY(!shown.text.contains(QStringLiteral("<br>")));
    }

    // Ten expenses of 1.1 sum in binary floating point to slightly off 11; the label must still
    // read 11, not 10.
    void summaryFiguresNeitherLoseACentNorWrap() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        for (int day = 1; day <= 10; ++day) program.addEntry({2010, 3, day, 9, 0, 0}, 1.1, 0);
        // A 1e20 expense in February lands in month2 and in year1, both 2010.
        program.addEntry({2010, 2, 1, 9, 0, 0}, 1e20, 0);
        program.start();
        QCOMPARE(label(program, "month1Expense"), QStringLiteral("11"));
        // A figure this large is shown in exponent form rather than as a cut integer.
        QCOMPARE(label(program, "year1Expense"), QStringLiteral("1e+20"));
        QCOMPARE(label(program, "month2Expense"), QStringLiteral("1e+20"));
        // What assistive technology gets: what the figure is, and the figure.
        const auto spoken = [&](const char* name) {
            // The accessible name of each figure label joins its panel heading, the kind of figure
            // and the value, so a screen reader hears the figure with its context.
            return QAccessible::queryAccessibleInterface(program.find<QLabel>(name))
                ->text(QAccessible::Name);
        };
        QCOMPARE(spoken("month1Expense"), QStringLiteral("2010年03月的收支信息 支出 11"));
        QCOMPARE(spoken("year1Expense"), QStringLiteral("2010年的总体收支信息 支出 1e+20"));
        // The tooltip label's name is the heading plus a fixed word, while its description carries
        // the detail, checked by the line below for the 11.
        QCOMPARE(spoken("month1Tip"), QStringLiteral("2010年03月的收支信息 详细信息"));
        QVERIFY(QAccessible::queryAccessibleInterface(program.find<QLabel>("month1Tip"))
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("11")));
        // Sweeps every label in the window; QVERIFY2 reports the objectName of any label whose
        // text holds that digit run.
        for (QLabel* shown : program.window->findChildren<QLabel*>()) {
            QVERIFY2(!shown->text().contains(QStringLiteral("9223372036854775")),
                     qPrintable(shown->objectName()));
        }
    }

    // Every cell's text and colour, row by row.
    static QStringList snapshot(const QAbstractItemModel* shown) {
        // Cells go in row-major order as "text|#rrggbb", so any difference in text, colour or row
        // order makes the lists unequal.
        QStringList cells;
        for (int row = 0; row < shown->rowCount(); ++row) {
            for (int column = 0; column < shown->columnCount(); ++column) {
                const QModelIndex at = shown->index(row, column);
                // An invalid colour still converts to a name, so uncoloured cells compare
                // consistently.
                cells << at.data().toString() + "|" +
                             at.data(Qt::ForegroundRole).value<QColor>().name();
            }
        }
        return cells;
    }

    // Seeds 600 entries, three per day from 2009-01-01 (i/3 days on); each fifth, i%5 == 0, is an
    // income of 7 and the rest expenses of 1.5×i.
    void savingAndDeletingInTheFullViewLeaveWhatAFreshListingShows() {
        StartedProgram program;
        QVERIFY(program.state.ledger.store().beginTransaction().isOk());
        for (int i = 0; i < 600; ++i) {
            program.addEntry(addDays({2009, 1, 1, 9, 0, 0}, i / 3), i % 5 ? 1.5 * i : 0,
                             i % 5 ? 0 : 7, std::to_string(i));
        }
        QVERIFY(program.state.ledger.store().commit().isOk());
        // Mode "2" is the full view, which lists every entry.
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.start();
        auto* list = program.find<QTableView>("entryList");
        // Builds an independent model from a new ListView::All query at the program's clock, with
        // stripes enabled to match the window's colouring.
        const auto fresh = [&] {
            EntryListModel model;
            model.setListing(
                queryListing(program.state.ledger.cursor(), ListView::All, {}, program.clock.now())
                    .value(),
                &program.state.ledger.cursor());
            model.enableStripes();
            return snapshot(&model);
        };
        // Checks the starting state before any change, so later mismatches are caused by the
        // updates.
        QCOMPARE(snapshot(model(program)), fresh());
        // The list follows row by row: never listed anew.
        QSignalSpy resets(model(program), &QAbstractItemModel::modelReset);

        // Picks row 300 and answers the deletion prompt yes ahead of time.
        list->setCurrentIndex(model(program)->index(300, 1));
        program.dialogs.yesNoAnswers = {true};
        program.trigger("deleteAction");
        // One entry fewer: 599 entries plus the blank and summary rows.
        QCOMPARE(model(program)->rowCount(), 599 + 2);
        QCOMPARE(snapshot(model(program)), fresh());

        // The saved entry brings the count back to 600, and the snapshot must again match a fresh
        // listing.
        QVERIFY(saveInEditor(program, "addButton", QStringLiteral("8.25")));
        QCOMPARE(model(program)->rowCount(), 600 + 2);
        QCOMPARE(snapshot(model(program)), fresh());

        // A change in the middle: its row shows the new amount where it stands.
        list->selectionModel()->setCurrentIndex(
            model(program)->index(201, 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Row 201 is chosen with ClearAndSelect so the edit action acts on it; column 2 holds the
        // expense amount.
        QVERIFY(saveInEditor(program, "editAction", QStringLiteral("77")));
        QCOMPARE(cell(program, 201, 2), QStringLiteral("77"));
        QCOMPARE(snapshot(model(program)), fresh());
        // All three changes are applied as row-level updates; any modelReset would count here.
        QCOMPARE(resets.count(), 0);
    }

    // Opens the editor by the button or action, types the amount and saves.
    static bool saveInEditor(StartedProgram& program, const char* opener, const QString& amount) {
        // Prefers a push button with that name and falls back to triggering an action, so one
        // helper covers both "addButton" and "editAction".
        if (auto* button = program.find<QPushButton>(opener)) {
            button->click();
        } else {
            program.trigger(opener);
        }
        // The editor is a separate top-level window, found by object name among the visible ones.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("entryEditor") && window->isVisible()) {
                window->findChild<QLineEdit*>("amountEdit")->setText(amount);
                window->findChild<QPushButton*>("okButton")->click();
                // True only if the editor closed after OK, meaning the save was accepted; an
                // editor that stays open or never appears gives false.
                return !window->isVisible();
            }
        }
        return false;
    }

    // Seeds 28 February 2009 entries and lists them all in the full view.
    void rowsThatCannotBeReadAreToldOnce() {
        StartedProgram program;
        for (int day = 1; day <= 28; ++day) program.addEntry({2009, 2, day, 9, 0, 0}, 1, 0);
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.start();
        // Renaming the table after start leaves the listing pointing at rows the cursor can no
        // longer read.
        QVERIFY(program.state.ledger.cursor().query("ALTER TABLE home_sz RENAME TO gone").isOk());
        // The rows are read when painted: none can be now.
        auto* shown = static_cast<EntryListModel*>(model(program));
        QSignalSpy failures(shown, &EntryListModel::readFailed);
        // Handing the model its own listing again makes it drop what it had read, so the next
        // data() calls go to the database.
        shown->setListing(shown->listing(), &program.state.ledger.cursor());
        // Each unreadable amount cell comes back empty rather than stale.
        for (int row = 0; row < 28; ++row) QVERIFY(cell(program, row, 2).isEmpty());
        // Twenty-eight failed reads raise readFailed only once.
        QCOMPARE(failures.count(), 1);
        // The message is not shown while data() is running; it arrives later from the event loop,
        // which QTRY_VERIFY spins until it appears.
        QVERIFY(program.dialogs.messages().empty());  // never from inside a paint
        QTRY_VERIFY(!program.dialogs.messages().empty());
        // The message names the table that failed.
        QVERIFY(program.dialogs.messages().front().text.contains(QStringLiteral("home_sz")));
    }

    void aSaveWhileAHundredThousandAreShownRepaintsWithoutAReset() {
        // The recursive query makes 100000 rows, 30 per day from 2000-01-01, each an expense of 1
        // + i%50.
        StartedProgram program;
        // One Entry a day-thirtieth from 2000 on, written at once.
        QVERIFY(program.state.ledger.cursor()
                    .query("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 99999), d(i, day) AS (SELECT i, date('2000-01-01', '+' || "
                           "(i / 30) || ' days') FROM n) INSERT INTO home_sz (我的日期, 我的收入, "
                           "我的支出, 我的备注, 我的操作员, 我的年, 我的月, 我的日, 我的时间) "
                           "SELECT replace(day, '-', '/') || ' 08:00:00', 0, 1 + i % 50, '奶粉', "
                           "'妈妈', substr(day, 1, 4), replace(substr(day, 1, 7), '-', '/'), "
                           "replace(day, '-', '/'), day || ' 00:00:00' FROM d")
                    .isOk());
        // A bulk insert bypasses the program's bookkeeping, so month totals are settled explicitly
        // before start.
        QVERIFY(settleMonthTotals(program.state.ledger.cursor()).status().isOk());
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.start();
        auto* list = program.find<QTableView>("entryList");
        QCOMPARE(model(program)->rowCount(), 100000 + 2);
        // The window is shown and exposed so the view really paints and scrolls during the save.
        program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
        QSignalSpy resets(model(program), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model(program), &QAbstractItemModel::rowsInserted);

        // The spies are set after start so they count only what the save causes.
        QVERIFY(saveInEditor(program, "addButton", QStringLiteral("12.5")));
        QCOMPARE(resets.count(), 0);
        // Exactly one rowsInserted and no reset: the new row is spliced into the 100000-row
        // listing.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model(program)->rowCount(), 100001 + 2);
        // Dated today, after every other: the last Entry row, and the list shows it.
        QCOMPARE(cell(program, 100000, 2), QStringLiteral("12.5"));
        // The view scrolls so the new row's rect lies within the viewport.
        QVERIFY(list->viewport()->rect().intersects(
            list->visualRect(model(program)->index(100000, 2))));
        // Expense total: 2000 cycles of 1..50 is 2000×1275 = 2550000, plus the new 12.5 gives
        // 2550012.5.
        QCOMPARE(cell(program, 100002, 2), QStringLiteral("总支出:2550012.5"));
    }

    // Seeds 1200 equal expenses of 123456789.25 in one transaction, in the full view.
    void theNumberColumnsFitTheLargestNumbers() {
        StartedProgram program;
        QVERIFY(program.state.ledger.store().beginTransaction().isOk());
        for (int i = 0; i < 1200; ++i) program.addEntry({2010, 1, 1, 9, 0, 0}, 123456789.25, 0);
        QVERIFY(program.state.ledger.store().commit().isOk());
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.start();
        auto* list = program.find<QTableView>("entryList");
        const QFontMetrics metrics(list->font());
        // Column 0 must fit the largest row number with more than 16 pixels to spare.
        QVERIFY(list->columnWidth(0) > metrics.horizontalAdvance(QStringLiteral("1200")) + 16);
        // Row 1201 is the summary row: 1200 entries, then the blank row at 1200.
        const QString total = model(program)->index(1201, 2).data().toString();
        // 1200 × 123456789.25 = 148148147100 exactly, so no digit is cut or put in exponent form.
        QCOMPARE(total, QStringLiteral("总支出:148148147100"));
        // The amount column widens to fit the whole total text.
        QVERIFY(list->columnWidth(2) > metrics.horizontalAdvance(total));
        QCOMPARE(list->columnWidth(1), 100);  // the others keep their design

        // The widened figures leave the list no wider than its room.
        program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
        // Widening is bounded by the window's room, so no horizontal scroll bar is needed once
        // shown.
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    // Two expenses of 10.5 and one income of 3 in February 2010, listed in the full view.
    void oneOffViewsHaveWholeTotalsAndBlueExpenses() {
        StartedProgram program;
        program.addEntry({2010, 2, 1, 9, 0, 0}, 10.5, 0);
        program.addEntry({2010, 2, 2, 9, 0, 0}, 10.5, 0);
        program.addEntry({2010, 2, 3, 9, 0, 0}, 0, 3);
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        program.start();
        // Row 4 is the summary: three entries, the blank row at 3, and the total 10.5 + 10.5 = 21.
        QCOMPARE(cell(program, 4, 2), QStringLiteral("总支出:21"));
        // A screen reader hears an amount with its kind.
        QCOMPARE(model(program)->index(2, 3).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("收入 3"));
        // The accessible text prefixes the amount with its kind, which the plain display text
        // leaves out.
        QCOMPARE(model(program)->index(0, 2).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("支出 10.5"));
        // The income row shows red in the income column and in column 5; a full-view expense stays
        // black.
        QCOMPARE(textColour(program, 2, 3), QColor(Qt::red));
        QCOMPARE(textColour(program, 2, 5), QColor(Qt::red));
        QCOMPARE(textColour(program, 0, 2), QColor(Qt::black));

        program.trigger("rangeAction");
        QVERIFY(program.find<QWidget>("rangePanel")->isVisibleTo(program.window.get()));
        // The month list opens on the month of the newest entry.
        QCOMPARE(program.find<QComboBox>("monthChoice")->currentText(), QStringLiteral("2010/02"));
        program.find<QPushButton>("monthOk")->click();
        QVERIFY(!program.find<QWidget>("rangePanel")->isVisibleTo(program.window.get()));
        QCOMPARE(cell(program, 4, 2), QStringLiteral("总支出:21"));
        // After a one-off month view, expense text turns to the blue 0,136,255.
        QCOMPARE(textColour(program, 0, 2), QColor(0, 136, 255));

        program.trigger("rangeAction");
        program.find<DateBox>("rangeStart")->setDateTime({2010, 2, 2});
        program.find<DateBox>("rangeEnd")->setDateTime({2010, 2, 3});
        program.find<QPushButton>("rangeOk")->click();
        // The range 2010-02-02 to 2010-02-03 holds two entries, plus the blank and summary rows.
        QCOMPARE(model(program)->rowCount(), 4);
        QCOMPARE(textColour(program, 0, 2), QColor(0, 136, 255));
        // The range view's status line states the dates and the count.
        QCOMPARE(label(program, "viewLine"),
                 QStringLiteral("正在显示 2010-02-02 至 2010-02-03 的记录, 共 2 条"));
        // The total is shown cut; hovered and heard, it is exact.
        QCOMPARE(cell(program, 3, 2), QStringLiteral("总支出:10"));
        QCOMPARE(model(program)->index(3, 2).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("总支出:10.5"));
        QCOMPARE(model(program)->index(3, 2).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("总支出:10.5"));

        // Clicking mode2 leaves the one-off view: the full list returns, expenses go black, the
        // status line hides, and the mode is stored as "2".
        program.find<QRadioButton>("mode2")->click();
        QCOMPARE(model(program)->rowCount(), 5);
        QCOMPARE(textColour(program, 0, 2), QColor(Qt::black));
        QVERIFY(!program.find<QLabel>("viewLine")->isVisibleTo(program.window.get()));
        QCOMPARE(program.state.settings().readSetting(setting::kListMode), std::string("2"));
    }

    // A start after the end is refused with a prompt, and the panel stays open for correction.
    void aRangeEndingBeforeItStartsIsRefused() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 1, 0);
        program.start();
        program.trigger("rangeAction");
        program.find<DateBox>("rangeStart")->setDateTime({2010, 3, 5});
        program.find<DateBox>("rangeEnd")->setDateTime({2010, 3, 4});
        program.find<QPushButton>("rangeOk")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("开始日期不能晚于结束日期"));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("提示"));
        QVERIFY(program.find<QWidget>("rangePanel")->isVisibleTo(program.window.get()));
        // One entry plus the two extra rows, as before the refused attempt.
        QCOMPARE(model(program)->rowCount(), 3);  // unchanged

        // The 32nd of March cannot be parsed, so the start date is refused with a message and the
        // listing is unchanged.
        program.find<DateBox>("rangeStart")->setText(QStringLiteral("2010-03-32"));
        program.find<QPushButton>("rangeOk")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("开始日期看不懂, 请写成 2026-09-03 这样的日期。"));
        QCOMPARE(model(program)->rowCount(), 3);
    }

    // Three entries in two months; naming the child is done before start, as the deletion test
    // also does.
    void theRangePanelWorksFromTheKeyboard() {
        StartedProgram program;
        program.addEntry({2010, 2, 1, 9, 0, 0}, 1, 0);
        program.addEntry({2010, 3, 1, 9, 0, 0}, 2, 0);
        program.addEntry({2010, 3, 5, 9, 0, 0}, 3, 0);
        program.nameTheChild();
        program.start();
        program.showActive();
        auto* list = program.find<QTableView>("entryList");
        auto* months = program.find<QComboBox>("monthChoice");
        // The two OK buttons need distinct accessible names, or a screen reader could not tell
        // them apart.
        QVERIFY(program.find<QPushButton>("monthOk")->accessibleName() !=
                program.find<QPushButton>("rangeOk")->accessibleName());
        // The month list is heard by its name, its month as its value.
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(months);
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("请选择具体月份"));
        // The combo's accessible value is the current month, the newest, 2010/03.
        QCOMPARE(heard->text(QAccessible::Value), QStringLiteral("2010/03"));

        program.trigger("rangeAction");
        // Opening the range panel puts focus on the month list first.
        QCOMPARE(QApplication::focusWidget(), months);
        // The list runs newest first, so Down moves to 2010/02, and Return applies it like the OK
        // button.
        QTest::keyClick(months, Qt::Key_Down);  // the month before
        QTest::keyClick(months, Qt::Key_Return);
        QVERIFY(!program.find<QWidget>("rangePanel")->isVisible());
        QCOMPARE(label(program, "viewLine"), QStringLiteral("正在显示 2010/02 的记录, 共 1 条"));
        // The list's accessible description mirrors the status line, and focus goes back to the
        // list.
        QCOMPARE(list->accessibleDescription(), label(program, "viewLine"));
        QCOMPARE(QApplication::focusWidget(), list);

        program.trigger("rangeAction");
        // Two Tabs pass the month OK button and land on the start date box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to its "确定"
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* start = program.find<DateBox>("rangeStart");
        QCOMPARE(QApplication::focusWidget(), start);
        // The date boxes accept slash and digit-only forms and show them normalised with dashes.
        QTest::keyClicks(start, QStringLiteral("2010/3/2"));
        QTest::keyClick(start, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20100305"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The range 03-02 to 03-05 holds only the entry of 03-05.
        QCOMPARE(label(program, "viewLine"),
                 QStringLiteral("正在显示 2010-03-02 至 2010-03-05 的记录, 共 1 条"));

        program.trigger("rangeAction");
        // Escape closes the panel without applying it and returns focus to the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!program.find<QWidget>("rangePanel")->isVisible());
        QCOMPARE(QApplication::focusWidget(), list);
    }

    // With the clock at 2010-03-10, the range defaults to the first of this month through today.
    void theRangePanelStartsOnThisMonth() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        program.start();
        QCOMPARE(program.find<DateBox>("rangeStart")->text(), QStringLiteral("2010-03-01"));
        QCOMPARE(program.find<DateBox>("rangeEnd")->text(), QStringLiteral("2010-03-10"));
    }

    // Two entries give two months, listed newest first; the spinner buttons stop at either end
    // rather than wrapping.
    void theMonthSpinnerStepsThroughTheChoices() {
        StartedProgram program;
        program.addEntry({2010, 1, 1, 9, 0, 0}, 1, 0);
        program.addEntry({2010, 2, 1, 9, 0, 0}, 1, 0);
        program.start();
        auto* months = program.find<QComboBox>("monthChoice");
        QCOMPARE(months->count(), 2);
        program.find<QToolButton>("monthUp")->click();  // already the first
        QCOMPARE(months->currentText(), QStringLiteral("2010/02"));
        program.find<QToolButton>("monthDown")->click();
        QCOMPARE(months->currentText(), QStringLiteral("2010/01"));
        program.find<QToolButton>("monthDown")->click();  // already the last
        QCOMPARE(months->currentText(), QStringLiteral("2010/01"));
    }

    // One 2009 entry and one March 2010 entry; the default recent view shows both, plus two extra
    // rows.
    void theModeRadiosAnswerTheToggleActionAsAClick() {
        StartedProgram program;
        program.addEntry({2009, 1, 1, 9, 0, 0}, 1, 0);
        program.addEntry({2010, 3, 1, 9, 0, 0}, 2, 0);
        program.start();
        QCOMPARE(model(program)->rowCount(), 4);
        QAccessibleInterface* radio =
            QAccessible::queryAccessibleInterface(program.find<QRadioButton>("mode1"));
        QVERIFY(radio && radio->actionInterface());
        // The accessible toggle action checks the radio and relists exactly as a click would, also
        // storing the mode.
        radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(program.find<QRadioButton>("mode1")->isChecked());
        // Month mode shows only the March 2010 entry and the two extra rows.
        QCOMPARE(model(program)->rowCount(), 3);  // this month only
        QCOMPARE(program.state.settings().readSetting(setting::kListMode), std::string("1"));

        // Keyboard: the space bar on a radio lists its mode at once.
        QTest::keyClick(program.find<QRadioButton>("mode2"), Qt::Key_Space);
        QVERIFY(program.find<QRadioButton>("mode2")->isChecked());
        QCOMPARE(program.state.settings().readSetting(setting::kListMode), std::string("2"));
        QCOMPARE(model(program)->rowCount(), 4);
    }

    void enterOnARowOpensItsEditor() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 1, 0);
        program.start();
        auto* list = program.find<QTableView>("entryList");
        // The focus alone is on the row: Enter chooses it, visibly, and opens it.
        list->selectionModel()->setCurrentIndex(model(program)->index(0, 1),
                                                QItemSelectionModel::NoUpdate);
        // Return turns the focused but unselected row into a visible selection before opening it.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(list->selectionModel()->isRowSelected(0));
        QWidget* editor = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("entryEditor") && window->isVisible())
                editor = window;
        }
        QVERIFY(editor);
        // The editor opens in its edit form for the chosen entry, checked by its window title.
        QCOMPARE(editor->windowTitle(), QStringLiteral("修改记录"));
        // The editor is a top-level window, so it is deleted here to leave no visible window
        // behind.
        delete editor;
    }

    // Three entries on 1–3 March with amounts 1, 2 and 3, so the list holds 5 rows.
    void deletingActsOnlyOnRowsTheUserSeesChosen() {
        StartedProgram program;
        for (int day = 1; day <= 3; ++day) program.addEntry({2010, 3, day, 9, 0, 0}, day, 0);
        program.nameTheChild();
        program.start();
        auto* list = program.find<QTableView>("entryList");
        auto* button = program.find<QPushButton>("deleteButton");
        auto* action = program.find<QAction>("deleteAction");
        const auto chooseRow = [&](int row) {
            list->setCurrentIndex(model(program)->index(row, 1));
        };
        const auto deleteChosen = [&] {
            // Each delete is preceded by a scripted yes, so that a prompt, if shown, is answered.
            program.dialogs.yesNoAnswers = {true};
            program.window->deleteSelected();
        };
        // The focus makes a row current without choosing it, as after a save or a deletion.
        const auto focusOnly = [&] {
            list->selectionModel()->setCurrentIndex(model(program)->index(0, 1),
                                                    QItemSelectionModel::NoUpdate);
        };

        // A current row with no selection disables both the button and the action, and calling
        // deleteSelected directly still deletes and asks nothing.
        focusOnly();
        QVERIFY(!button->isEnabled());
        QVERIFY(!action->isEnabled());
        deleteChosen();
        QCOMPARE(model(program)->rowCount(), 5);  // nothing deleted, nothing asked
        QVERIFY(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).empty());

        // Selecting row 1 enables both; after the delete the selection is gone, so both disable
        // again.
        chooseRow(1);
        QVERIFY(button->isEnabled() && action->isEnabled());
        deleteChosen();
        QCOMPARE(model(program)->rowCount(), 4);
        QVERIFY(!button->isEnabled() && !action->isEnabled());
        focusOnly();
        QVERIFY(!button->isEnabled());
        deleteChosen();
        QCOMPARE(model(program)->rowCount(), 4);

        // The Delete key works as the button, on the chosen rows only.
        program.showActive();
        list->setFocus();
        focusOnly();
        // With only focus on a row, the Delete key does nothing, as the button would.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(model(program)->rowCount(), 4);
        chooseRow(0);
        program.dialogs.yesNoAnswers = {true};
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(model(program)->rowCount(), 3);
        // The prompt lists the chosen entry with its time, a placeholder for the empty note, and
        // its kind and amount.
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back().text,
                 QStringLiteral("是否删除选中的记录?\n\n2010/03/01 09:00:00  (无说明)  支出 1"));

        chooseRow(0);
        // Records the entry ids behind the selection, so the check after the save compares entries
        // rather than row numbers.
        const std::vector<int> chosen = static_cast<EntryListView*>(list)->selectedEntryIds();
        // Saving a new entry of 7 inserts a row, which can shift where the chosen entry sits.
        program.find<QPushButton>("addButton")->click();  // the list follows the editor's save
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("entryEditor") && window->isVisible()) {
                window->findChild<QLineEdit*>("amountEdit")->setText(QStringLiteral("7"));
                window->findChild<QPushButton*>("okButton")->click();
            }
        }
        QCOMPARE(model(program)->rowCount(), 4);
        // The row the user chose stays chosen, and it is still the same Entry.
        QVERIFY(button->isEnabled() && action->isEnabled());
        QCOMPARE(static_cast<EntryListView*>(list)->selectedEntryIds(), chosen);
    }

    void selectingTheTotalsRowPicksNoEntry() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 9, 0, 0}, 1, 0);
        program.start();
        auto* list = program.find<QTableView>("entryList");
        auto* entryList = static_cast<EntryListView*>(list);
        list->setCurrentIndex(model(program)->index(0, 1));
        QVERIFY(entryList->currentEntryId() > 0);
        // Column 6 holds the entry id, which currentEntryId reports for an entry row.
        QCOMPARE(QString::number(entryList->currentEntryId()), cell(program, 0, 6));
        QVERIFY(program.find<QPushButton>("deleteButton")->isEnabled());
        // Row 2 is the summary row of a one-entry list; it maps to id 0, which disables delete.
        list->setCurrentIndex(model(program)->index(2, 1));
        QCOMPARE(entryList->currentEntryId(), 0);
        QVERIFY(!program.find<QPushButton>("deleteButton")->isEnabled());
        // With id 0 the edit action opens nothing, so no top-level window may be named
        // "entryEditor".
        program.trigger("editAction");  // no Entry: no editor
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY(window->objectName() != QStringLiteral("entryEditor"));
        }
    }
};

}  // namespace pennywren

// QTEST_MAIN creates the application object and runs initTestCase first, then each private slot in
// order.
QTEST_MAIN(pennywren::EntryListTest)
#include "entry_list_test.moc"
