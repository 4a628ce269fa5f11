/*
 * Builds the tab that lists a grouping's totals as a written report page. For days and months it
 * also offers a bar chart with a table of its figures, stacked with the list and swapped in by a
 * button. shapeOf gives each grouping its object names, page file and chart names, and a null
 * chartKey, as for years, means there is no chart, chooser or stack. refresh reads the totals,
 * adds their keys to the shared KnownChoices, refills the chart's chooser, redraws and then writes
 * the page. drawChart reads totals_, so it needs a refresh to have filled them, and the list page
 * loads only through showListOnceSeen or a refresh after that first showing.
 */
#include "reports/ui/group_list_tab.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "ledger/conversions.h"
#include "platform/ui/page_view.h"
#include "reports/chart_tables.h"
#include "reports/ui/figure_table_view.h"

namespace pennywren {

namespace {

// The names and pages of a grouping's tab.
struct ListTabShape {
    const char* view;
    const char* page;
    const char* chartKey;  // the chart's chooser; nullptr: no chart
    const char* chartKeyCaption;
    const char* chart;
    const char* chartTable;
    // Object name of the button that swaps the stacked list and chart.
    const char* chartToggle;
};

// Year leaves the switch through its break and reaches the closing return, which gives the year
// tab its list page and a null for every chart name.
ListTabShape shapeOf(Grouping grouping) {
    switch (grouping) {
        case Grouping::Day:
            return {"dayListView", "tongji3.htm",   "dayChartMonth", "选择查看月份",
                    "dayChart",    "dayChartTable", "dayChartToggle"};
        case Grouping::Month:
            return {"monthListView", "tongji2.htm",     "monthChartYear",  "选择查看年份",
                    "monthChart",    "monthChartTable", "monthChartToggle"};
        case Grouping::Year:
            break;
    }
    return {"yearListView", "tongji.htm", nullptr, nullptr, nullptr, nullptr, nullptr};
}

// One bar series holds every set, over a category axis along the bottom and a value axis in 元 with
// whole-number labels; the caller hands the finished chart to replaceChart.
QChart* barChart(const QString& title, const QStringList& categories, const QString& xTitle,
                 const std::vector<QBarSet*>& sets, double maximum) {
    auto* series = new QBarSeries;
    for (QBarSet* set : sets) series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(title);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(xTitle);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("元"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    // A maximum of zero or less, as when every value is zero, skips setRange, so the axis is never
    // given an empty 0..0 range.
    if (maximum > 0) y->setRange(0, maximum);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both axes are added to the chart before the series is attached to them, since a series can
    // only attach to an axis its chart already holds.
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// A side's bars, drawn whole; the pointer on a bar shows its category (by
// its name in `names`) and the sum it was cut from, which no axis can show.
template <std::size_t N>
QBarSet* barSet(const QString& name, std::uint32_t colour, const std::array<double, N>& values,
                const std::array<double, N>& exact, const QStringList& names, QChartView* view) {
    auto* set = new QBarSet(name);
    set->setColor(chartColour(colour));
    for (double value : values) set->append(value);
    // The lambda copies names, name and exact, so the tip still works after drawChart has
    // returned; index comes from a bar of this set, and values and exact share the size N.
    QObject::connect(set, &QBarSet::hovered, view, [=](bool on, int index) {
        // For the day chart, hovering the fifth bar (index 4) gives "5日", a space, the series
        // name, a space and the exact figure of that day.
        const QString tip = names.value(index) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                            QString::fromStdString(numberText(exact[index]));
        // Leaving a bar sends on == false, and the empty string clears the tip.
        showChartTip(view, on ? tip : QString());
    });
    return set;
}

// "切换到统计图" / "切换到列表": shows the tab's chart in place of its list, or
// the list again.
QPushButton* chartToggle(QStackedLayout* stack, const char* name, QWidget* tab) {
    auto* toggle = new QPushButton(QStringLiteral("切换到统计图"), tab);
    toggle->setObjectName(name);
    QObject::connect(toggle, &QPushButton::clicked, tab, [stack, toggle] {
        // Index 0 is the list view and 1 the chart frame, in the order the constructor adds them;
        // the caption then names the page the next click will show.
        const bool toChart = stack->currentIndex() == 0;
        stack->setCurrentIndex(toChart ? 1 : 0);
        toggle->setText(toChart ? QStringLiteral("切换到列表") : QStringLiteral("切换到统计图"));
    });
    return toggle;
}

}  // namespace

GroupListTab::GroupListTab(Grouping grouping, CurrentLedger& ledger, std::string htmlFolder,
                           KnownChoices& choices, Dialogs& dialogs, QWidget* parent)
    : StatisticsTab(ledger, std::move(htmlFolder), dialogs, parent),
      grouping_(grouping),
      choices_(choices) {
    const ListTabShape shape = shapeOf(grouping);
    view_ = new PageView(qt(htmlFolder_), dialogs_, this);
    view_->setObjectName(shape.view);
    auto* layout = new QVBoxLayout(this);
    // The year tab holds the view alone and returns here, so chartKey_, expense_, chart_ and
    // table_ stay null; refresh tests chartKey_ for this reason.
    if (!shape.chartKey) {
        layout->addWidget(view_);
        return;
    }
    // The list goes in first, so it is shown at the start, which matches the toggle's first
    // caption "切换到统计图".
    auto* stack = new QStackedLayout;
    stack->addWidget(view_);
    stack->addWidget(buildChart());
    layout->addLayout(stack, 1);
    layout->addWidget(chartToggle(stack, shape.chartToggle, this), 0, Qt::AlignRight);
}

QWidget* GroupListTab::buildChart() {
    const ListTabShape shape = shapeOf(grouping_);
    auto* frame = new QWidget(this);
    chartKey_ = new QComboBox(frame);
    chartKey_->setObjectName(shape.chartKey);
    auto* keyLabel = new QLabel(QString::fromUtf8(shape.chartKeyCaption), frame);
    // The buddy lets the caption's mnemonic and a screen reader lead to the chooser.
    keyLabel->setBuddy(chartKey_);
    auto* controls = new QHBoxLayout;
    controls->addWidget(keyLabel);
    controls->addWidget(chartKey_);
    // Only the day chart has a side. The income button is not kept, because expense_->isChecked()
    // alone tells the side, and toggled fires on both changes of the exclusive pair, so one
    // connection redraws for either choice.
    if (grouping_ == Grouping::Day) {
        expense_ = new QRadioButton(QStringLiteral("支出"), frame);
        auto* income = new QRadioButton(QStringLiteral("收入"), frame);
        expense_->setObjectName("dayChartExpense");
        income->setObjectName("dayChartIncome");
        expense_->setChecked(true);
        auto* swatch = new QLabel(frame);
        swatch->setFixedSize(16, 16);
        swatch->setAutoFillBackground(true);
        swatch->setStyleSheet(
            QStringLiteral("background: %1").arg(chartColour(kDayExpenseColour).name()));
        swatch->setAccessibleName(QStringLiteral("支出颜色"));
        controls->addWidget(expense_);
        controls->addWidget(income);
        controls->addWidget(swatch);
        connect(expense_, &QRadioButton::toggled, this, &GroupListTab::drawChart);
    }
    controls->addStretch();
    // The chart's object name comes from the shape; the view is later filled by replaceChart in
    // drawChart.
    chart_ = newChartView(shape.chart, frame);
    // The bars' figures beside them, for reading instead of looking.
    table_ = newFigureTableView(shape.chartTable, frame);
    table_->setMaximumWidth(grouping_ == Grouping::Day ? 240 : 380);
    auto* drawing = new QHBoxLayout;
    drawing->addWidget(chart_, 1);
    drawing->addWidget(table_);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addLayout(controls);
    frameLayout->addLayout(drawing, 1);
    // activated fires only on a user's choice, not when refillChooser changes the items, so
    // refresh calls drawChart itself.
    connect(chartKey_, &QComboBox::activated, this, &GroupListTab::drawChart);
    return frame;
}

void GroupListTab::refresh() {
    auto totals = groupTotals(ledger_.cursor(), grouping_);
    // When the read fails, totals_, the chart and the page keep their previous contents.
    if (!reported(totals.status())) return;
    totals_ = std::move(totals).value();
    // Each key is added to the shared KnownChoices as a year, month or day, according to this
    // tab's grouping.
    for (const GroupTotal& total : totals_) {
        switch (grouping_) {
            case Grouping::Year:
                choices_.addYear(total.key);
                break;
            case Grouping::Month:
                choices_.addMonth(total.key);
                break;
            case Grouping::Day:
                choices_.addDay(total.key);
                break;
        }
    }
    if (chartKey_) {
        // The chooser is refilled before drawChart so that the key drawChart reads is one of the
        // current choices; passing the current text keeps the month or year already chosen.
        refillChooser(chartKey_, chartChoices(totals_, grouping_), chartKey_->currentText());
        drawChart();
    }
    const QString page = QString::fromLatin1(shapeOf(grouping_).page);
    if (!reported(
            writeReportPage(htmlFolder_ + page.toStdString(), groupListPage(totals_, grouping_)))) {
        return;
    }
    // An empty shownFile means the page has never been shown, so a tab not yet seen keeps its
    // costly layout waiting for showListOnceSeen.
    if (!view_->shownFile().isEmpty()) view_->showPage(page);
}

void GroupListTab::showListOnceSeen() {
    // Only the first call loads the page; from then on refresh reloads it.
    if (view_->shownFile().isEmpty()) view_->showPage(QString::fromLatin1(shapeOf(grouping_).page));
}

void GroupListTab::drawChart() {
    // With no choices in the chooser the key is an empty string, and dayChart or monthChart get it
    // as it is.
    const std::string key = chartKey_->currentText().toStdString();
    if (grouping_ == Grouping::Day) {
        const DayChart chart = dayChart(totals_, key, expense_->isChecked());
        QStringList days;
        QStringList dayNames;
        // The axis names days 1 to 31, and dayNames gives the tooltip its label, for example index
        // 0 → "1日".
        for (int day = 1; day <= 31; ++day) {
            days << QString::number(day);
            dayNames << QStringLiteral("%1日").arg(day);
        }
        replaceChart(chart_, barChart(qt(chart.title), days, QStringLiteral("日期"),
                                      {barSet(qt(chart.seriesName), chart.colour, chart.values,
                                              chart.exact, dayNames, chart_)},
                                      chart.maximum));
        showFigures(qt(chart.title), dayChartTable(chart));
        return;
    }
    // Month charts draw two sets, expense first and then income, and both use the month names for
    // the axis and the tips.
    const MonthChart chart = monthChart(totals_, key);
    QStringList months;
    for (int month = 1; month <= 12; ++month) months << QStringLiteral("%1月").arg(month);
    replaceChart(chart_, barChart(qt(chart.title), months, QStringLiteral("月份"),
                                  {barSet(QStringLiteral("支出"), kMonthExpenseColour,
                                          chart.expense, chart.exactExpense, months, chart_),
                                   barSet(QStringLiteral("收入"), kMonthIncomeColour, chart.income,
                                          chart.exactIncome, months, chart_)},
                                  chart.maximum));
    showFigures(qt(chart.title), monthChartTable(chart));
}

void GroupListTab::showFigures(const QString& title, const FigureTable& table) {
    // The chart view is described by the same FigureTable that fills the table beside it, so both
    // give the same figures.
    describeChart(chart_, title, QStringLiteral("柱形图"), table);
    showFigureTable(table_, table, title + QStringLiteral(" 表格"));
}

}  // namespace pennywren
