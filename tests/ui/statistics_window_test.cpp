/*
 * Exercises StatisticsWindow opened from the main window's statisticsAction. The Program fixture
 * fixes the clock at 2010-03-10 noon, fills a ledger with one entry a day for 400 days from
 * 2009-02-01, learns three expense descriptions, and opens the window. openOn builds smaller
 * ledgers from listed expenses. Static helpers read what a PageView shows (days in order, links,
 * text colour) and what tables and the accessibility interfaces expose. The tests cover period
 * buttons and ranges, lazily laid-out list tabs, keyword counts and printing in DetailWindow,
 * charts paired with tables, escaped and shortened user text, refresh keeping choices, and closing
 * on a ledger switch.
 */
#include "reports/ui/statistics_window.h"

#include <sys/stat.h>

#include <QAccessible>
#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "entries/entry_editing.h"
#include "entries/frequency_learning.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/templates.h"
#include "ledger/ui/date_box.h"
#include "platform/ui/page_view.h"
#include "reports/ui/detail_window.h"
#include "support/assistive_tools.h"
#include "support/page_links.h"
#include "support/scripted_prompts.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// The statistics window on a ledger of two years, opened from the main window.
class StatisticsWindowTest : public QObject {
    Q_OBJECT

  private:
    // The 400 entries fall on days 2009-02-01 + i for i = 0..399. Since 365 days reach 2010-02-01,
    // the last entry falls on 2010-03-07. Each i divisible by 3 gets note 玩具, which is 134 days,
    // and each i divisible by 10 gets 50 as its second amount.
    struct Program : StartedProgram {
        Program() : StartedProgram({2010, 3, 10, 12, 0, 0}) {
            // The inserts run in one transaction, committed once after the loop.
            QVERIFY(state.ledger.store().beginTransaction().isOk());
            for (int i = 0; i < 400; ++i) {
                addEntry(addDays({2009, 2, 1, 9, 0, 0}, i), 10 + i % 7, i % 10 ? 0 : 50,
                         i % 3 ? "奶粉" : "玩具");
            }
            QVERIFY(state.ledger.store().commit().isOk());
            // 奶粉 is learned twice and "玩具/积木" once, so the keyword chooser lists 奶粉 first and
            // splits the other at "/".
            for (const char* learned : {"奶粉", "玩具/积木", "奶粉"}) {
                QVERIFY(learnFrequentInputs(state.ledger.frequencyCursor(), EntryKind::Expense, 1,
                                            learned)
                            .isOk());
            }
            start();
            window->show();
            trigger("statisticsAction");
            // Null if the action made no window. Tests that use it check for null first.
            statistics = window->findChild<StatisticsWindow*>();
        }
        StatisticsWindow* statistics = nullptr;
    };
    // The days a page shows, in its order.
    static QStringList daysShown(PageView* view) {
        // Static so it is compiled once. It matches dates written like 2010年03月02日, in the order
        // they appear in the plain text.
        static const QRegularExpression day(QStringLiteral("\\d{4}年\\d{2}月\\d{2}日"));
        QStringList days;
        for (const QRegularExpressionMatch& found : day.globalMatch(view->toPlainText())) {
            days << found.captured();
        }
        return days;
    }
    // Whether the page links the file.
    static bool links(PageView* view, const QString& href) {
        // Walks every fragment of every block and compares the anchor href exactly.
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().anchorHref() == href) return true;
            }
        }
        return false;
    }
    struct Expense {
        DateTime at;
        double amount;
        const char* note;
        const char* person;
    };
    // The statistics window of a ledger of the expenses, each description
    // learned once, in their order.
    static StatisticsWindow* openOn(StartedProgram& program,
                                    std::initializer_list<Expense> expenses) {
        // Each expense is added and then learned once with its own amount. The first failure
        // returns null.
        for (const Expense& e : expenses) {
            if (!addEntry(program.state.ledger.cursor(),
                          makeEntry(e.at, 0, e.amount, e.note, e.person))
                     .isOk() ||
                !learnFrequentInputs(program.state.ledger.frequencyCursor(), EntryKind::Expense,
                                     e.amount, e.note)
                     .isOk()) {
                return nullptr;
            }
        }
        program.start();
        program.window->show();
        program.trigger("statisticsAction");
        auto* statistics = program.window->findChild<StatisticsWindow*>();
        if (!statistics) return nullptr;
        // Activated and awaited so that key events reach it. Null if it never becomes active.
        statistics->activateWindow();
        return QTest::qWaitForWindowActive(statistics) ? statistics : nullptr;
    }
    // Where Tab takes the focus from the widget.
    static QWidget* tabFrom(QWidget* widget) {
        widget->setFocus();
        // A single Tab press. The widget that has focus after it is returned.
        QTest::keyClick(widget, Qt::Key_Tab);
        return QApplication::focusWidget();
    }
    // What a screen reader hears for a cell of a table.
    static QString cellName(QTableWidget* table, int row, int column) {
        QAccessibleInterface* cell =
            QAccessible::queryAccessibleInterface(table)->tableInterface()->cellAt(row, column);
        // An out-of-range cell yields an empty string.
        return cell ? cell->text(QAccessible::Name) : QString();
    }
    // The texts a table shows, row by row.
    static QList<QStringList> rowsOf(QTableWidget* table) {
        QList<QStringList> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                // Every cell must have an item, because a missing one would be null here.
                cells << table->item(row, column)->text();
            }
            rows << cells;
        }
        return rows;
    }
    // The colour the page shows the text in.
    static QColor colourOf(PageView* view, const QString& text) {
        const QTextCursor found = view->document()->find(text);
        // Uses the first match in the document. Returns an invalid QColor when the text is absent.
        return found.isNull() ? QColor() : found.charFormat().foreground().color();
    }

  private slots:
    void thisMonthShowsTodayInRedAndADayOpensItsEntries() {
        Program program;
        QVERIFY(program.statistics);
        // With today at 2010-03-10, 本月 spans 03/01 to 03/31 and is laid out from tongji4A.htm.
        QCOMPARE(program.statistics->windowTitle(),
                 QStringLiteral("指定日期统计 (本月 2010/03/01 - 2010/03/31) - "
                                "点击日期可以查看当日详细记录"));
        PageView* view = program.statistics->periodView();
        QCOMPARE(view->shownFile(), QStringLiteral("tongji4A.htm"));
        // Today's date is red and the day before it is black.
        QCOMPARE(colourOf(view, QStringLiteral("2010年03月10日")), QColor(Qt::red));
        QCOMPARE(colourOf(view, QStringLiteral("2010年03月09日")), QColor(Qt::black));

        // A click on a day with entries shows them; "返回上一页" leads back.
        QVERIFY(testing::clickLink(view, QStringLiteral("2010年03月02日.htm")));
        QCOMPARE(view->shownFile(), QStringLiteral("SingleDay.htm"));
        QCOMPARE(daysShown(view), QStringList(QStringLiteral("2010年03月02日")));
        QVERIFY(view->toPlainText().contains(QStringLiteral("奶粉")));
        QVERIFY(testing::clickLink(
            view, QString::fromStdString(program.state.htmlFolder + "tongji4A.htm")));
        QCOMPARE(view->shownFile(), QStringLiteral("tongji4A.htm"));
        QCOMPARE(daysShown(view).size(), 31);
        // No dialog was shown during the whole sequence.
        QVERIFY(program.dialogs.shown.empty());
    }

    // A screen reader reads the report as a document, opens a day from its
    // link and is told of the day's page; its back link leads back.
    void aDayOpensFromItsLinkThroughAssistiveTechnology() {
        Program program;
        QVERIFY(program.statistics);
        PageView* view = program.statistics->periodView();
        // The view is given focus so that accessibility events come from it.
        view->setFocus();
        testing::AccessibleEvents told;
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(page->role(), QAccessible::Document);
        // A tab separates each day from its figures in the text a screen reader gets.
        QVERIFY(page->textInterface()->text(0, -1).contains(QStringLiteral("2010年03月02日\t")));
        QVERIFY(testing::pressAccessible(
            testing::accessibleChild(page, QStringLiteral("2010年03月02日"))));
        QTRY_COMPARE(view->shownFile(), QStringLiteral("SingleDay.htm"));
        // Showing the day's page is announced as a NameChanged event from a Document, with the new
        // page's name.
        QVERIFY(
            told.told(QAccessible::NameChanged, QAccessible::Document, QStringLiteral("单日查询")));
        QVERIFY(page->textInterface()->text(0, -1).contains(QStringLiteral("奶粉")));
        QVERIFY(
            testing::pressAccessible(testing::accessibleChild(page, QStringLiteral("返回上一页"))));
        QTRY_COMPARE(view->shownFile(), QStringLiteral("tongji4A.htm"));
        QVERIFY(program.dialogs.shown.empty());
    }

    void everyPeriodButtonShowsItsDays() {
        Program program;
        const struct {
            const char* button;
            const char* caption;
            const char* first;  // the first and last day the page shows
            const char* last;
            int days;
        } periods[] = {
            {"period0", "指定日期统计 (本月 2010/03/01 - 2010/03/31)", "2010年03月01日",
             "2010年03月31日", 31},
            {"period1", "指定日期统计 (上月 2010/02/01 - 2010/02/28)", "2010年02月01日",
             "2010年02月28日", 28},
            {"period2", "指定日期统计 (本周 2010/03/14 - 2010/03/08)", "2010年03月08日",
             "2010年03月14日", 7},
            {"period3", "指定日期统计 (上周 2010/03/07 - 2010/03/01)", "2010年03月01日",
             "2010年03月07日", 7},
            {"period4", "指定日期统计 (最近7天 2010/03/04 - 2010/03/10)", "2010年03月04日",
             "2010年03月10日", 7},
            {"period5", "指定日期统计 (最近30天 2010/02/09 - 2010/03/10)", "2010年02月09日",
             "2010年03月10日", 30},
            {"period6", "所有记录", "2009年02月01日", "2010年03月07日", 400},
        };
        for (const auto& period : periods) {
            program.statistics->findChild<QToolButton*>(period.button)->click();
            QVERIFY2(
                program.statistics->windowTitle().startsWith(QString::fromUtf8(period.caption)),
                qPrintable(program.statistics->windowTitle()));
            PageView* view = program.statistics->periodView();
            QCOMPARE(view->shownFile(), QStringLiteral("tongji4A.htm"));
            const QStringList days = daysShown(view);
            QCOMPARE(days.size(), period.days);
            QCOMPARE(days.front(), QString::fromUtf8(period.first));
            QCOMPARE(days.back(), QString::fromUtf8(period.last));
        }
        // Every day of the ledger links to its entries on the all-records page.
        QVERIFY(testing::clickLink(program.statistics->periodView(),
                                   QStringLiteral("2009年02月01日.htm")));
        QCOMPARE(daysShown(program.statistics->periodView()),
                 QStringList(QStringLiteral("2009年02月01日")));
    }

    void theListTabsShowTheDaysMonthsAndYearsOnceSeen() {
        Program program;
        const struct {
            int tab;
            const char* view;
            const char* file;
            QStringList ends;  // the first and the last row
        } lists[] = {
            {1,
             "dayListView",
             "tongji3.htm",
             {QStringLiteral("2009年02月01日"), QStringLiteral("2010年03月07日")}},
            {2,
             "monthListView",
             "tongji2.htm",
             {QStringLiteral("2009年02月"), QStringLiteral("2010年03月")}},
            {3, "yearListView", "tongji.htm", {QStringLiteral("2009年"), QStringLiteral("2010年")}},
        };
        auto* tabs = program.statistics->findChild<QTabWidget*>("statisticsTabs");
        for (const auto& list : lists) {
            auto* view = program.statistics->findChild<PageView*>(list.view);
            // Each list view is empty until its tab is chosen. Choosing the tab lays out its file.
            QVERIFY2(view->shownFile().isEmpty(), list.view);  // nothing laid out unseen
            tabs->setCurrentIndex(list.tab);
            QCOMPARE(view->shownFile(), QString::fromLatin1(list.file));
            const QString text = view->toPlainText();
            QVERIFY2(text.contains(list.ends.front()) && text.contains(list.ends.back()),
                     list.view);
        }
        // The day list has one row per day with entries, which is 400.
        QCOMPARE(daysShown(program.statistics->findChild<PageView*>("dayListView")).size(), 400);
    }

    void theMonthStepperStartsFromTheMonthShown() {
        Program program;
        program.statistics->findChild<QToolButton*>("period1")->click();  // 上月
        QVERIFY(program.statistics->windowTitle().startsWith(
            QStringLiteral("指定日期统计 (上月 2010/02/01 - 2010/02/28)")));
        // The month stepper appears only for month periods. From February 2010 it steps to 2010/1,
        // and it hides again for 本周.
        QVERIFY(program.statistics->findChild<QToolButton*>("monthUp")->isVisibleTo(
            program.statistics));
        program.statistics->findChild<QToolButton*>("monthUp")->click();
        QVERIFY(
            program.statistics->windowTitle().startsWith(QStringLiteral("指定日期统计 (2010/1)")));
        program.statistics->findChild<QToolButton*>("period2")->click();  // 本周
        QVERIFY(!program.statistics->findChild<QToolButton*>("monthUp")->isVisibleTo(
            program.statistics));
    }

    void aReversedRangeIsRefusedAndAValidOneListed() {
        Program program;
        program.statistics->findChild<QToolButton*>("period7")->click();
        auto* start = program.statistics->findChild<DateBox*>("statisticsRangeStart");
        auto* end = program.statistics->findChild<DateBox*>("statisticsRangeEnd");
        // 2010/3/5 and 20100304 are both read as dates in different forms, and the pair is refused
        // because the start is later than the end. 2010-03-32 has no such day, so the end date is
        // refused as unreadable.
        start->setText(QStringLiteral("2010/3/5"));
        end->setText(QStringLiteral("20100304"));
        program.statistics->findChild<QPushButton*>("statisticsRangeOk")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("开始日期不能晚于结束日期"));
        end->setText(QStringLiteral("2010-03-32"));
        program.statistics->findChild<QPushButton*>("statisticsRangeOk")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("结束日期看不懂, 请写成 2026-09-03 这样的日期。"));
        end->setText(QStringLiteral("2010-03-05"));
        // Return in the end box runs the count, giving the one day 03/05 laid out from
        // tongji4.htm.
        QTest::keyClick(end, Qt::Key_Return);  // Enter counts as "统计" does
        QCOMPARE(program.statistics->windowTitle(),
                 QStringLiteral("指定日期统计 (时间段 2010/03/05 - 2010/03/05)"));
        QCOMPARE(program.statistics->periodView()->shownFile(), QStringLiteral("tongji4.htm"));
        QCOMPARE(daysShown(program.statistics->periodView()),
                 QStringList(QStringLiteral("2010年03月05日")));
    }

    void aKeywordOpensItsPageInTheDetailWindowWhichPrintsToPdf() {
        Program program;
        auto* keyword = program.statistics->findChild<QComboBox*>("keywordChoice");
        // 奶粉, learned twice, comes first. "玩具/积木" contributes its part after "/" as a separate
        // item.
        QCOMPARE(keyword->itemText(0), QStringLiteral("奶粉"));  // the most used first
        QCOMPARE(keyword->itemText(2), QStringLiteral("积木"));  // split at "/"
        keyword->setEditText(QStringLiteral("玩具"));
        // The typed 玩具 is counted in a DetailWindow parented to the statistics window.
        program.statistics->findChild<QPushButton*>("keywordCount")->click();
        auto* detail = program.statistics->findChild<DetailWindow*>();
        QVERIFY(detail);
        QVERIFY(detail->windowTitle().startsWith(
            QStringLiteral("指定支出说明里的关键词统计 (关键词 玩具) 支出总计:")));
        QCOMPARE(detail->view()->shownFile(), QStringLiteral("tongji5.htm"));
        // The 134 days are those of the entries where i is a multiple of 3.
        QCOMPARE(daysShown(detail->view()).size(), 134);  // every third day
        QVERIFY(detail->view()->toPlainText().contains(QStringLiteral("玩具")));

        // On paper the caption heads the page: what was counted and the total.
        const auto printed = detail->printedPage();
        QCOMPARE(printed->begin().text().trimmed(), detail->windowTitle());
        QCOMPARE(daysShown(detail->view()).size(), 134);
        QVERIFY(printed->toPlainText().contains(QStringLiteral("2009年02月01日")));

        testing::TempFolder folder;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(folder.file("keyword.pdf")));
        // With umask 022 an ordinary create would give mode 0644, so the 0600 seen below comes
        // from the print itself. The previous mask is restored afterwards.
        const mode_t umaskBefore = ::umask(022);
        detail->printWith(printer);
        ::umask(umaskBefore);
        const std::string pdf = testing::readBytes(folder.file("keyword.pdf"));
        QVERIFY(pdf.rfind("%PDF", 0) == 0);
        // The output is a PDF, since it starts with %PDF, and contains at least one page object.
        QVERIFY(pdf.find("/Type /Page\n") != std::string::npos);  // at least one page
        QCOMPARE(printer.docName(), detail->windowTitle());
        struct stat written {};
        QCOMPARE(::stat(folder.file("keyword.pdf").c_str(), &written), 0);
        QCOMPARE(written.st_mode & 0777, mode_t(0600));  // the family's accounts are private
        // Hidden files are listed too, so any leftover temporary file would show.
        QCOMPARE(QDir(QString::fromStdString(folder.path())).entryList(QDir::Files | QDir::Hidden),
                 QStringList(QStringLiteral("keyword.pdf")));  // no temporary file left
        QVERIFY(program.dialogs.shown.empty());

        // A printer that cannot print says so.
        QPrinter broken(QPrinter::ScreenResolution);
        broken.setOutputFormat(QPrinter::PdfFormat);
        // The missing subfolder makes the write fail, which ends in a message box rather than
        // silence.
        broken.setOutputFileName(QString::fromStdString(folder.file("missing/keyword.pdf")));
        detail->printWith(broken);
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("页面没有打印出来。"));

        // Escape closes the detail window, then the statistics window.
        QPointer<DetailWindow> closing = detail;
        QPointer<StatisticsWindow> statistics = program.statistics;
        // Escape goes to each window in turn once it is active. The QPointers become null only
        // when the windows are deleted.
        for (QWidget* window : std::initializer_list<QWidget*>{detail, program.statistics}) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_Escape);
        }
        QTRY_VERIFY(!closing && !statistics);
    }

    void aTypedKeywordIsCountedAsTypedNotAsTheDescriptionOffered() {
        StartedProgram program;
        StatisticsWindow* statistics =
            openOn(program, {{{2010, 3, 1, 9, 0, 0}, 152.6, "纸尿裤 S码", "妈妈"},
                             {{2010, 3, 2, 9, 0, 0}, 163.2, "纸尿裤 M码", "妈妈"}});
        QVERIFY(statistics);
        // Tab 6 holds the keyword chooser, its count button, the total and the rows.
        statistics->findChild<QTabWidget*>("statisticsTabs")->setCurrentIndex(6);
        auto* keyword = statistics->findChild<QComboBox*>("keywordChoice");
        QLineEdit* line = keyword->lineEdit();
        const QString typed = QStringLiteral("纸尿裤");
        // Two ways to type the same text: key clicks per character with Enter sent to the
        // completion popup, or an input-method commit followed by the count button. In both, "纸尿裤"
        // is counted as typed and matches both notes: 152.6 + 163.2 = 315.8.
        const struct {
            const char* how;
            std::function<void()> type;
            std::function<void()> count;
        } cases[] = {
            {"keys and Enter",
             [&] {
                 for (const QChar c : typed) {
                     QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c),
                                         Qt::NoModifier);
                 }
             },
             [&] {
                 // The keyboard goes to the list of offers while it is open.
                 QWidget* offers = QApplication::activePopupWidget();
                 QVERIFY(offers);
                 QTest::keyClick(offers, Qt::Key_Return);
             }},
            {"an input method and 统计",
             [&] {
                 QInputMethodEvent composed;
                 composed.setCommitString(typed);
                 QApplication::sendEvent(line, &composed);
             },
             [&] { statistics->findChild<QPushButton*>("keywordCount")->click(); }},
        };
        for (const auto& c : cases) {
            line->setFocus();
            line->clear();
            c.type();
            QCOMPARE(keyword->currentText(), typed);
            c.count();
            auto* detail = statistics->findChild<DetailWindow*>();
            QVERIFY2(detail, c.how);
            QCOMPARE(detail->windowTitle(),
                     QStringLiteral("指定支出说明里的关键词统计 (关键词 纸尿裤) 支出总计:315.8"));
            // Deleted so that the next case's findChild finds the new window.
            delete detail;
        }
        QVERIFY(program.dialogs.shown.empty());
    }

    void theKeywordsTotalAndRowsAreATabAwayWithTheirExactAmounts() {
        StartedProgram program;
        StatisticsWindow* statistics =
            openOn(program, {{{2010, 3, 1, 9, 0, 0}, 152.6, "纸尿裤 S码", "妈妈"},
                             {{2010, 3, 2, 9, 0, 0}, 163.2, "纸尿裤 M码", "妈妈"}});
        QVERIFY(statistics);
        statistics->findChild<QTabWidget*>("statisticsTabs")->setCurrentIndex(6);
        statistics->findChild<QComboBox*>("keywordChoice")->setEditText(QStringLiteral("纸尿裤"));
        auto* count = statistics->findChild<QPushButton*>("keywordCount");
        count->click();
        // The detail window is deleted so that activation and Tab stay inside the statistics
        // window.
        delete statistics->findChild<DetailWindow*>();
        statistics->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(statistics));

        auto* total = statistics->findChild<QLabel*>("keywordTotal");
        QVERIFY(total);
        QCOMPARE(total->text(), QStringLiteral("315.8"));
        // The label shows the bare figure. The accessible name adds the keyword and what the
        // figure is.
        QCOMPARE(QAccessible::queryAccessibleInterface(total)->text(QAccessible::Name),
                 QStringLiteral("关键词 纸尿裤 支出总计 315.8"));
        auto* rows = statistics->findChild<QTableWidget*>("keywordRows");
        // Tab order is count button, then total, then rows.
        QCOMPARE(tabFrom(count), total);
        QCOMPARE(tabFrom(total), rows);
        // The rows show whole amounts, as the page does; the exact ones are a hover or a read away.
        QCOMPARE(rowsOf(rows),
                 (QList<QStringList>{{QStringLiteral("2010年03月01日"), QStringLiteral("152"),
                                      QStringLiteral("纸尿裤 S码")},
                                     {QStringLiteral("2010年03月02日"), QStringLiteral("163"),
                                      QStringLiteral("纸尿裤 M码")}}));
        QCOMPARE(rows->item(0, 1)->toolTip(), QStringLiteral("152.6"));
        QCOMPARE(cellName(rows, 1, 1), QStringLiteral("163.2"));
        QCOMPARE(cellName(rows, 1, 2), QStringLiteral("纸尿裤 M码"));

        // An Entry added later is counted in the figures shown.
        program.addEntry({2010, 3, 3, 9, 0, 0}, 10, 0, "纸尿裤 L码");
        // After refresh the total is 315.8 + 10 = 325.8, with a third row for the L码 entry.
        statistics->refresh();
        QCOMPARE(total->text(), QStringLiteral("325.8"));
        QCOMPARE(rows->rowCount(), 3);
    }

    void everyChartHasATableOfItsFiguresATabAway() {
        StartedProgram program;
        StatisticsWindow* statistics =
            openOn(program, {{{2010, 3, 1, 9, 0, 0}, 600.5, "奶粉", "妈妈"},
                             {{2010, 3, 2, 9, 0, 0}, 344.3, "玩具", "妈妈"},
                             {{2010, 3, 5, 9, 0, 0}, 55.4, "水果", "爸爸"}});
        QVERIFY(statistics);
        auto* tabs = statistics->findChild<QTabWidget*>("statisticsTabs");
        // Per chart: its tab, an optional toggle that swaps the list for the chart, the expected
        // accessible texts, the paired table's rows, the exact first amount, and the hover tip.
        const struct {
            int tab;
            const char* toggle;  // shows the chart in place of the list
            const char* chart;
            const char* table;
            QString name;
            QString description;
            QList<QStringList> rows;
            QString firstExact;  // the first row's amount before it was cut
            QString firstTip;    // the first slice's or bar's, under the pointer
        } charts[] = {
            {4,
             nullptr,
             "personExpensePie",
             "personExpenseTable",
             QStringLiteral("经手人 2010 支出比例图"),
             QStringLiteral("饼图, 2 项, 合计 1000.2: 妈妈 944 94.5%, 爸爸 55 5.5%"),
             {{QStringLiteral("妈妈"), QStringLiteral("944"), QStringLiteral("94.5%")},
              {QStringLiteral("爸爸"), QStringLiteral("55"), QStringLiteral("5.5%")}},
             QStringLiteral("944.8"),
             QStringLiteral("妈妈 944.8 (94.5%)")},
            {5,
             nullptr,
             "descriptionExpensePie",
             "descriptionExpenseTable",
             QStringLiteral("收支说明 2010 支出比例图"),
             QStringLiteral(
                 "饼图, 3 项, 合计 1000.2: 奶粉 600 60.1%, 玩具 344 34.4%, 水果 55 5.5%"),
             {{QStringLiteral("奶粉"), QStringLiteral("600"), QStringLiteral("60.1%")},
              {QStringLiteral("玩具"), QStringLiteral("344"), QStringLiteral("34.4%")},
              {QStringLiteral("水果"), QStringLiteral("55"), QStringLiteral("5.5%")}},
             QStringLiteral("600.5"),
             QStringLiteral("奶粉 600.5 (60.1%)")},
            {1,
             "dayChartToggle",
             "dayChart",
             "dayChartTable",
             QStringLiteral("2010年03月的每日支出统计图"),
             QStringLiteral(
                 "柱形图, 3 天有支出, 合计 1000.2: 1日 600 60.1%, 2日 344 34.4%, 5日 55 5.5%"),
             {{QStringLiteral("1日"), QStringLiteral("600"), QStringLiteral("60.1%")},
              {QStringLiteral("2日"), QStringLiteral("344"), QStringLiteral("34.4%")},
              {QStringLiteral("5日"), QStringLiteral("55"), QStringLiteral("5.5%")}},
             QStringLiteral("600.5"),
             QStringLiteral("1日 支出 600.5")},
            {2,
             "monthChartToggle",
             "monthChart",
             "monthChartTable",
             QStringLiteral("2010年的每月统计信息"),
             QStringLiteral("柱形图, 1 个月, 支出合计 1000.2, 收入合计 0: 3月 1000 100.0% 0 0.0%"),
             {{QStringLiteral("3月"), QStringLiteral("1000"), QStringLiteral("100.0%"),
               QStringLiteral("0"), QStringLiteral("0.0%")}},
             QStringLiteral("1000.2"),
             QStringLiteral("3月 支出 1000.2")},
        };
        for (const auto& c : charts) {
            tabs->setCurrentIndex(c.tab);
            if (c.toggle) statistics->findChild<QPushButton*>(c.toggle)->click();
            auto* chart = statistics->findChild<QChartView*>(c.chart);
            auto* table = statistics->findChild<QTableWidget*>(c.table);
            QVERIFY2(chart && table, c.chart);
            QCOMPARE(chart->accessibleName(), c.name);
            QCOMPARE(chart->accessibleDescription(), c.description);
            QCOMPARE(table->accessibleName(), c.name + QStringLiteral(" 表格"));
            QCOMPARE(rowsOf(table), c.rows);
            QCOMPARE(table->item(0, 1)->toolTip(), c.firstExact);
            QCOMPARE(cellName(table, 0, 1), c.firstExact);
            QVERIFY2(tabFrom(chart) == table, c.chart);
            QAbstractSeries* series = chart->chart()->series().front();
            // Hover is emitted by hand. For a pie it is the first slice. For bars it is index 0 on
            // the day chart and index 2 on the month chart, whose expected tip names 3月.
            if (auto* pie = qobject_cast<QPieSeries*>(series)) {
                emit pie->slices().front()->hovered(true);
            } else {
                emit qobject_cast<QBarSeries*>(series)->barSets().front()->hovered(
                    true, c.tab == 1 ? 0 : 2);
            }
            QCOMPARE(QToolTip::text(), c.firstTip);
        }
        // A pie without slices is hidden with its table.
        QVERIFY(statistics->findChild<QChartView*>("personIncomePie")->isHidden());
        QVERIFY(statistics->findChild<QTableWidget*>("personIncomeTable")->isHidden());
    }

    void userTextInChartsAndChoosersIsPlainAndShort() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        const std::string markup = "<img src=/dev/zero>";
        const std::string script = "<script>x</script>";
        // The markup, the script and the 5000-character text go into notes and names, where the
        // charts and choosers must show them as text.
        const std::string longText(5000, 'x');
        auto& cursor = program.state.ledger.cursor();
        const struct {
            double expense;
            std::string note, person;
        } entries[] = {{600, script, markup},
                       {380, "奶粉", "妈妈"},
                       {15, "水果", "爸爸"},
                       {50, longText, "妈妈"}};
        for (const auto& e : entries) {
            QVERIFY(
                addEntry(cursor, makeEntry({2010, 3, 1, 9, 0, 0}, 0, e.expense, e.note, e.person))
                    .isOk());
            QVERIFY(learnFrequentInputs(program.state.ledger.frequencyCursor(), EntryKind::Expense,
                                        e.expense, e.note)
                        .isOk());
        }
        program.start();
        program.window->show();
        program.trigger("statisticsAction");
        auto* statistics = program.window->findChild<StatisticsWindow*>();
        QVERIFY(statistics);
        // What a label or legend shows: its text read as the rich text Qt Charts takes it for.
        const auto shownLabels = [&](const char* pie) {
            QStringList labels;
            auto* view = statistics->findChild<QChartView*>(pie);
            for (QPieSlice* slice :
                 qobject_cast<QPieSeries*>(view->chart()->series().front())->slices()) {
                QTextDocument rendered;
                rendered.setHtml(slice->label());
                labels << rendered.toPlainText() +
                              (slice->isLabelVisible() ? "" : " [legend only]");
            }
            return labels;
        };
        // The total is 600 + 380 + 15 + 50 = 1045. 妈妈 has 380 + 50 = 430, which is 41.1%, and the
        // markup name has 600, which is 57.4%.
        QCOMPARE(shownLabels("personExpensePie"),
                 (QStringList{QStringLiteral("<img src=/dev/zero> 600 (57.4%)"),
                              QStringLiteral("妈妈 430 (41.1%)"),
                              QStringLiteral("爸爸 15 (1.4%) [legend only]")}));
        const QStringList descriptions = shownLabels("descriptionExpensePie");
        QCOMPARE(descriptions.size(), 4);
        QCOMPARE(descriptions.front(), QStringLiteral("<script>x</script> 600 (57.4%)"));
        // The long description is cut short, its figures kept.
        QVERIFY(descriptions[2].startsWith(QStringLiteral("xxx")));
        QVERIFY(descriptions[2].endsWith(QStringLiteral("… 50 (4.8%) [legend only]")));
        QVERIFY(descriptions[2].size() < 80);

        auto* keyword = statistics->findChild<QComboBox*>("keywordChoice");
        // "<script>x</script>" split at "/" yields "<script>x<" as its own item.
        QVERIFY(keyword->findText(QStringLiteral("<script>x<")) >= 0);  // split at "/", as typed
        QVERIFY(keyword->findText(QString::fromStdString(longText)) >= 0);
        // Even with a 5000-character item, the chooser and the window stay narrow.
        QVERIFY(keyword->sizeHint().width() < 400);
        // The window's own design needs about 1000 pixels; the long text once made it 32,767.
        QVERIFY(statistics->minimumSizeHint().width() < 1200);
        QVERIFY(statistics->width() < 1200);
    }

    void refreshShowsEntriesAddedSinceItOpenedAndKeepsWhatWasChosen() {
        Program program;
        StatisticsWindow* statistics = program.statistics;
        auto* tabs = statistics->findChild<QTabWidget*>("statisticsTabs");
        PageView* period = statistics->periodView();
        const QString newDay = QStringLiteral("2010年03月09日.htm");
        // 最近7天 spans 03/04 to 03/10. No entry exists on 03/09 yet, so it has no link.
        statistics->findChild<QToolButton*>("period4")->click();  // 最近7天
        QVERIFY(!links(period, newDay));
        // The day list is visited once so that it has content a refresh must update.
        tabs->setCurrentIndex(1);  // the day list, seen
        tabs->setCurrentIndex(5);  // the description pies, by month
        statistics->findChild<QRadioButton*>("descriptionScope1")->setChecked(true);
        auto* scope = statistics->findChild<QComboBox*>("descriptionScopeValue");
        scope->setCurrentIndex(scope->findText(QStringLiteral("2010/02")));
        QVERIFY(scope->currentIndex() >= 0);
        // setCurrentIndex does not emit activated, which a user's choice does, so it is emitted
        // here.
        emit scope->activated(scope->currentIndex());
        auto* dayMonth = statistics->findChild<QComboBox*>("dayChartMonth");
        dayMonth->setCurrentIndex(dayMonth->findText(QStringLiteral("2010/02")));
        const QString title = statistics->windowTitle();
        auto* pie = statistics->findChild<QChartView*>("descriptionExpensePie");
        const auto firstSlice = [&] {
            const auto slices = qobject_cast<QPieSeries*>(pie->chart()->series().front())->slices();
            return slices.isEmpty() ? QString() : slices.front()->label();
        };
        QVERIFY(!firstSlice().startsWith(QStringLiteral("新积木")));

        // Added after the window opened: a new day, and February's largest description.
        program.addEntry({2010, 3, 9, 9, 0, 0}, 30, 0, "零食");
        // A 900 entry on 2010-02-14 puts 新积木 first among February's slices once the window
        // refreshes.
        program.addEntry({2010, 2, 14, 9, 0, 0}, 900, 0, "新积木");
        auto* dayList = statistics->findChild<PageView*>("dayListView");
        QVERIFY(!dayList->toPlainText().contains(QStringLiteral("2010年03月09日")));
        // refresh rereads the ledger. The checks after it show that the tab, title, scope radio,
        // chosen month and day-chart month are all kept.
        statistics->refresh();

        QCOMPARE(tabs->currentIndex(), 5);
        QCOMPARE(statistics->windowTitle(), title);
        QVERIFY(statistics->findChild<QRadioButton*>("descriptionScope1")->isChecked());
        QCOMPARE(scope->currentText(), QStringLiteral("2010/02"));
        QVERIFY(firstSlice().startsWith(QStringLiteral("新积木")));
        QCOMPARE(dayMonth->currentText(), QStringLiteral("2010/02"));
        QVERIFY(dayList->toPlainText().contains(QStringLiteral("2010年03月09日")));
        // The period is still the last seven days, with the new day linked.
        QCOMPARE(daysShown(period).size(), 7);
        QCOMPARE(daysShown(period).back(), QStringLiteral("2010年03月10日"));
        QVERIFY(links(period, newDay));
        tabs->setCurrentIndex(0);  // shows this month
        QVERIFY(testing::clickLink(period, newDay));
        QVERIFY(period->toPlainText().contains(QStringLiteral("零食")));

        // A day's entries shown stay shown, read again.
        program.addEntry({2010, 3, 9, 10, 0, 0}, 12, 0, "水果");
        statistics->refresh();
        QCOMPARE(period->shownFile(), QStringLiteral("SingleDay.htm"));
        QVERIFY(period->toPlainText().contains(QStringLiteral("水果")));

        // Saved through the program's one write, from any window: followed unasked.
        testing::ScriptedPrompts prompts;
        const EditorContents yoghurt{
            EntryKind::Expense, "8", {2010, 3, 9, 11, 0, 0}, "酸奶", "妈妈"};
        // Saved through the ledger with no refresh call. The window follows the write by itself,
        // which is why QTRY waits for it.
        QVERIFY(saveEntry(program.state.ledger, {program.state.ledger.path(), 0}, yoghurt, prompts)
                    .status()
                    .isOk());
        QTRY_VERIFY(period->toPlainText().contains(QStringLiteral("酸奶")));
        QVERIFY(program.dialogs.shown.empty());
    }

    void chartsAndPiesFollowTheirChoosers() {
        Program program;
        auto* dayChart = program.statistics->findChild<QChartView*>("dayChart");
        QVERIFY(dayChart->chart()->title().endsWith(QStringLiteral("月的每日支出统计图")));
        auto* pie = program.statistics->findChild<QChartView*>("personExpensePie");
        auto* series = qobject_cast<QPieSeries*>(pie->chart()->series().front());
        // Every entry has the same person, while 2010 holds both 奶粉 and 玩具.
        QCOMPARE(series->count(), 1);  // one person
        QCOMPARE(pie->chart()->title(), QStringLiteral("2010 支出比例图"));
        auto* descriptions = program.statistics->findChild<QChartView*>("descriptionExpensePie");
        QCOMPARE(qobject_cast<QPieSeries*>(descriptions->chart()->series().front())->count(), 2);

        // A day without income: its income pie has no slice and is hidden.
        program.statistics->findChild<QRadioButton*>("personScope2")->setChecked(true);
        auto* scope = program.statistics->findChild<QComboBox*>("personScopeValue");
        QCOMPARE(scope->currentText(), QStringLiteral("2010/03/07"));  // the latest day
        auto* income = program.statistics->findChild<QChartView*>("personIncomePie");
        QVERIFY(income->isHidden());
        QCOMPARE(income->chart()->title(), QStringLiteral("2010/03/07 收入比例图"));
        QVERIFY(!pie->isHidden());

        // A switch to another ledger closes the window.
        QPointer<StatisticsWindow> window = program.statistics;
        // A fresh ledger is written from the template. switchLedger returns true, and the window
        // is then deleted or at least hidden.
        const std::string other = program.state.ledgerFolder() + "b.mdb";
        QVERIFY(writeLedgerTemplate(other).isOk());
        testing::ScriptedPrompts prompts;
        QVERIFY(
            switchLedger(program.state.ledger, program.state.settings(), other, prompts).value());
        QVERIFY(!window || !window->isVisible());
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::StatisticsWindowTest)

#include "statistics_window_test.moc"
