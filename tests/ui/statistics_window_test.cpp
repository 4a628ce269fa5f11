#include "reports/web/statistics_window.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

#include "entries/frequency_learning.h"
#include "ledger/entry_records.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/templates.h"
#include "platform/encoding.h"
#include "reports/web/detail_window.h"
#include "reports/web/report_view.h"
#include "support/scripted_prompts.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// The statistics window on a ledger of two years, opened from the main window.
class StatisticsWindowTest : public QObject {
    Q_OBJECT

  private:
    struct Program : StartedProgram {
        Program() : StartedProgram({2010, 3, 10, 12, 0, 0}) {
            QVERIFY(state.ledger.store().beginTransaction().isOk());
            for (int i = 0; i < 400; ++i) {
                addEntry(addDays({2009, 2, 1, 9, 0, 0}, i), 10 + i % 7, i % 10 ? 0 : 50,
                         i % 3 ? "奶粉" : "玩具");
            }
            QVERIFY(state.ledger.store().commit().isOk());
            for (const char* learned : {"奶粉", "玩具/积木", "奶粉"}) {
                QVERIFY(learnFrequentInputs(state.ledger.frequencyCursor(), EntryKind::Expense, 1,
                                            learned)
                            .isOk());
            }
            start();
            window->show();
            trigger("statisticsAction");
            statistics = window->findChild<StatisticsWindow*>();
        }
        std::string page(const char* name) const {
            return gb18030ToUtf8(testing::readBytes(state.htmlFolder + name)).value();
        }
        StatisticsWindow* statistics = nullptr;
    };
    static QString shown(ReportView* view) { return view->url().fileName(); }

  private slots:
    void thisMonthShowsTodayInRedAndADayOpensItsEntries() {
        Program program;
        QVERIFY(program.statistics);
        QCOMPARE(program.statistics->windowTitle(),
                 QStringLiteral("指定日期统计 (本月 2010/03/01 - 2010/03/31) - "
                                "点击日期可以查看当日详细记录"));
        ReportView* view = program.statistics->periodView();
        QTRY_COMPARE(shown(view), QStringLiteral("tongji4A.htm"));
        const std::string month = program.page("tongji4A.htm");
        QVERIFY(month.find("<font color=red>2010年03月10日</font>") != std::string::npos);
        QVERIFY(month.find("<a href='2010年03月02日.htm'>") != std::string::npos);

        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->load(QUrl::fromLocalFile(QString::fromStdString(program.state.htmlFolder) +
                                       QStringLiteral("2010年03月02日.htm")));
        QTRY_COMPARE(shown(view), QStringLiteral("SingleDay.htm"));
        const std::string day = program.page("SingleDay.htm");
        QVERIFY(day.find("2010年03月02日") != std::string::npos);
        QVERIFY(day.find(program.state.htmlFolder + "tongji4A.htm") != std::string::npos);

        // "返回上一页" leads back to the period page.
        view->load(QUrl::fromLocalFile(QString::fromStdString(program.state.htmlFolder) +
                                       QStringLiteral("tongji4A.htm")));
        QTRY_COMPARE(shown(view), QStringLiteral("tongji4A.htm"));
        QTRY_VERIFY(loaded.count() >= 1);
    }

    void theMonthStepperStartsFromTheMonthShown() {
        Program program;
        program.statistics->findChild<QToolButton*>("period1")->click();  // 上月
        QVERIFY(program.statistics->windowTitle().startsWith(
            QStringLiteral("指定日期统计 (上月 2010/02/01 - 2010/02/28)")));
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
        auto* start = program.statistics->findChild<QDateEdit*>("statisticsRangeStart");
        auto* end = program.statistics->findChild<QDateEdit*>("statisticsRangeEnd");
        start->setDate(QDate(2010, 3, 5));
        end->setDate(QDate(2010, 3, 4));
        program.statistics->findChild<QPushButton*>("statisticsRangeOk")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("开始日期不能晚于结束日期"));
        end->setDate(QDate(2010, 3, 5));
        program.statistics->findChild<QPushButton*>("statisticsRangeOk")->click();
        QCOMPARE(program.statistics->windowTitle(),
                 QStringLiteral("指定日期统计 (时间段 2010/03/05 - 2010/03/05)"));
        QTRY_COMPARE(shown(program.statistics->periodView()), QStringLiteral("tongji4.htm"));
    }

    void aKeywordOpensItsPageInTheDetailWindowWhichPrintsToPdf() {
        Program program;
        auto* keyword = program.statistics->findChild<QComboBox*>("keywordChoice");
        QCOMPARE(keyword->itemText(0), QStringLiteral("奶粉"));  // the most used first
        QCOMPARE(keyword->itemText(2), QStringLiteral("积木"));  // split at "/"
        keyword->setEditText(QStringLiteral("玩具"));
        program.statistics->findChild<QPushButton*>("keywordCount")->click();
        auto* detail = program.statistics->findChild<DetailWindow*>();
        QVERIFY(detail);
        QSignalSpy loaded(detail->view(), &QWebEngineView::loadFinished);
        QVERIFY(detail->windowTitle().startsWith(
            QStringLiteral("指定支出说明里的关键词统计 (关键词 玩具) 支出总计:")));
        QTRY_COMPARE(shown(detail->view()), QStringLiteral("tongji5.htm"));
        QTRY_VERIFY(loaded.count() >= 1);

        testing::TempFolder folder;
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(folder.file("keyword.pdf")));
        QSignalSpy printed(detail->view(), &QWebEngineView::printFinished);
        detail->printWith(std::move(printer));
        QTRY_COMPARE_WITH_TIMEOUT(printed.count(), 1, 90000);  // slow on a loaded machine
        QCOMPARE(printed.front().front().toBool(), true);
        QVERIFY(testing::readBytes(folder.file("keyword.pdf")).rfind("%PDF", 0) == 0);
        program.dialogs.shown.clear();
    }

    void userTextInChartsAndChoosersIsPlainAndShort() {
        StartedProgram program({2010, 3, 10, 12, 0, 0});
        const std::string markup = "<img src=/dev/zero>";
        const std::string script = "<script>x</script>";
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
        QVERIFY(keyword->findText(QStringLiteral("<script>x<")) >= 0);  // split at "/", as typed
        QVERIFY(keyword->findText(QString::fromStdString(longText)) >= 0);
        QVERIFY(keyword->sizeHint().width() < 400);
        // The window's own design needs about 1000 pixels; the long text once made it 32,767.
        QVERIFY(statistics->minimumSizeHint().width() < 1200);
        QVERIFY(statistics->width() < 1200);
    }

    void chartsAndPiesFollowTheirChoosers() {
        Program program;
        auto* dayChart = program.statistics->findChild<QChartView*>("dayChart");
        QVERIFY(dayChart->chart()->title().endsWith(QStringLiteral("月的每日支出统计图")));
        auto* pie = program.statistics->findChild<QChartView*>("personExpensePie");
        auto* series = qobject_cast<QPieSeries*>(pie->chart()->series().front());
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
        const std::string other = program.state.ledgerFolder() + "b.mdb";
        QVERIFY(writeLedgerTemplate(other).isOk());
        testing::ScriptedPrompts prompts;
        QVERIFY(
            switchLedger(program.state.ledger, program.state.settings(), other, prompts).value());
        QVERIFY(!window || !window->isVisible());
    }
};

}  // namespace pennywren

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pennywren::StatisticsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "statistics_window_test.moc"
