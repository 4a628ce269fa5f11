#include "reports/ui/statistics_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "entries/frequency_learning.h"
#include "ledger/date_texts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui/artwork.h"
#include "platform/ui/date_typing.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/user_text.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"
#include "reports/day_pages.h"
#include "reports/keyword_report.h"
#include "reports/period_report.h"
#include "reports/stat_page.h"
#include "reports/ui/detail_window.h"

namespace pennywren {

namespace {

constexpr const char* kClickHint = " - 点击日期可以查看当日详细记录";
// How wide user text may be: a slice's name in its label, a window caption.
constexpr int kSliceNamePixels = 160;
constexpr int kCaptionPixels = 600;
constexpr std::array<const char*, 8> kPeriodCaptions = {
    "本月", "上月", "本周", "上周", "最近7天", "最近30天", "所有记录", "指定时间段"};
constexpr std::array<Period, 7> kListedPeriods = {
    Period::ThisMonth, Period::LastMonth,  Period::ThisWeek,  Period::LastWeek,
    Period::Last7Days, Period::Last30Days, Period::AllRecords};
constexpr std::array<std::uint32_t, 5> kSwatches = {0xFF0000, 0xFF8040, 0x80E000, 0xFF5080,
                                                    0x8080FF};

QString qt(const std::string& text) { return QString::fromStdString(text); }
QColor colourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
QDate qtDate(const DateTime& t) { return QDate(t.year, t.month, t.day); }
DateTime dateOf(const QDate& d) { return {d.year(), d.month(), d.day(), 0, 0, 0}; }

// The picture of a period button, 101 × 41: the caption on a card, filled
// when the period is the one shown.
QPixmap periodPicture(const QString& caption, bool selected) {
    QPixmap pixmap = artwork::canvas(101, 41);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(artwork::kBlue, 1.5));
    p.setBrush(selected ? artwork::kBlue : QColor(Qt::white));
    p.drawRoundedRect(QRectF(1.5, 1.5, 98, 38), 7, 7);
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(selected);
    p.setFont(font);
    p.setPen(selected ? QColor(Qt::white) : artwork::kBlue);
    p.drawText(QRectF(0, 0, 101, 41), Qt::AlignCenter, caption);
    return pixmap;
}

QToolButton* linkButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QChartView* chartView(const char* name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

void replaceChart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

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
    if (maximum > 0) y->setRange(0, maximum);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// "切换到统计图" / "切换到列表": shows the tab's chart over its list, or the list again.
QPushButton* chartToggle(QStackedLayout* stack, const char* name, QWidget* tab) {
    auto* toggle = new QPushButton(QStringLiteral("切换到统计图"), tab);
    toggle->setObjectName(name);
    QObject::connect(toggle, &QPushButton::clicked, tab, [stack, toggle] {
        const bool toChart = stack->currentIndex() == 0;
        stack->setCurrentIndex(toChart ? 1 : 0);
        toggle->setText(toChart ? QStringLiteral("切换到列表") : QStringLiteral("切换到统计图"));
    });
    return toggle;
}

QBarSet* barSet(const QString& name, std::uint32_t colour, const double* values,
                std::size_t count) {
    auto* set = new QBarSet(name);
    set->setColor(colourOf(colour));
    for (std::size_t i = 0; i < count; ++i) set->append(values[i]);
    return set;
}

}  // namespace

StatisticsWindow::StatisticsWindow(CurrentLedger& ledger, std::string htmlFolder,
                                   KnownChoices& choices, Dialogs& dialogs, const Clock& clock,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      htmlFolder_(std::move(htmlFolder)),
      choices_(choices),
      dialogs_(dialogs),
      clock_(clock),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("statisticsWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("收支统计报表"));
    paintBackground(this);
    resize(916, 600);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("statisticsTabs");
    tabs_->addTab(buildPeriodTab(), QStringLiteral("指定日期统计"));
    tabs_->addTab(buildDayTab(), QStringLiteral("按日统计"));
    tabs_->addTab(buildMonthTab(), QStringLiteral("按月统计"));
    tabs_->addTab(buildYearTab(), QStringLiteral("按年统计"));
    tabs_->addTab(buildPieTab(PieSubject::Person), QStringLiteral("按经手人统计"));
    tabs_->addTab(buildPieTab(PieSubject::Description), QStringLiteral("按收支说明统计"));
    tabs_->addTab(buildKeywordTab(), QStringLiteral("按关键词统计"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, &StatisticsWindow::tabChanged);
    closeOnEscapeAndCloseKey(this);
}

QWidget* StatisticsWindow::buildPeriodTab() {
    auto* tab = new QWidget;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (std::size_t i = 0; i < kPeriodCaptions.size(); ++i) {
        const QString caption = QString::fromUtf8(kPeriodCaptions[i]);
        auto* button = new QToolButton(tab);
        button->setObjectName(QStringLiteral("period%1").arg(i));
        button->setAccessibleName(caption);
        button->setToolTip(caption);
        button->setIconSize(QSize(101, 41));
        button->setIcon(periodPicture(caption, false));
        button->setAutoRaise(true);
        periodButtons_.push_back(button);
        buttons->addWidget(button);
        if (i < kListedPeriods.size()) {
            connect(button, &QToolButton::clicked, this,
                    [this, i] { showPeriod(kListedPeriods[i]); });
        }
    }
    connect(periodButtons_.back(), &QToolButton::clicked, this, [this] {
        rangePanel_->setVisible(!rangePanel_->isVisible());
        rangePanel_->raise();
        selectPeriodButton(7, false);
    });
    auto* stepper = new QVBoxLayout;
    monthUp_ = linkButton(QStringLiteral("月份减一↑"), "monthUp", tab);
    monthDown_ = linkButton(QStringLiteral("月份加一↓"), "monthDown", tab);
    stepper->addWidget(monthUp_);
    stepper->addWidget(monthDown_);
    connect(monthUp_, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(monthDown_, &QToolButton::clicked, this, [this] { stepMonth(1); });
    buttons->addStretch();
    buttons->addLayout(stepper);

    periodView_ = new PageView(qt(htmlFolder_), dialogs_, tab);
    periodView_->setObjectName("periodView");
    // A click on a day shows its entries instead of its placeholder page.
    periodView_->setLinkHandler([this](const QUrl& link) {
        const std::string day = dayOfPlaceholderPage(link.fileName().toStdString());
        if (day.empty()) return false;
        showDay(qt(day));
        return true;
    });

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(buttons);
    layout->addWidget(periodView_, 1);

    // The free-range panel floats over the report while a range is picked.
    rangePanel_ = new QFrame(tab);
    rangePanel_->setObjectName("statisticsRangePanel");
    rangePanel_->setFrameShape(QFrame::StyledPanel);
    paintBackground(rangePanel_);
    rangeStart_ = new QDateEdit(rangePanel_);
    rangeEnd_ = new QDateEdit(rangePanel_);
    rangeStart_->setObjectName("statisticsRangeStart");
    rangeEnd_->setObjectName("statisticsRangeEnd");
    for (QDateEdit* edit : {rangeStart_, rangeEnd_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        acceptTypedDigits(edit);
    }
    rangeStart_->setAccessibleName(QStringLiteral("开始日期"));
    rangeEnd_->setAccessibleName(QStringLiteral("结束日期"));
    auto* count = new QPushButton(QStringLiteral("统计"), rangePanel_);
    count->setObjectName("statisticsRangeOk");
    connect(count, &QPushButton::clicked, this, &StatisticsWindow::showFreeRange);
    auto* panel = new QHBoxLayout(rangePanel_);
    auto* caption = new QLabel(QStringLiteral("请选择日期范围"), rangePanel_);
    caption->setBuddy(rangeStart_);
    panel->addWidget(caption);
    panel->addWidget(rangeStart_);
    panel->addWidget(new QLabel(QStringLiteral("至"), rangePanel_));
    panel->addWidget(rangeEnd_);
    panel->addWidget(count);
    rangePanel_->adjustSize();
    rangePanel_->move(260, 60);
    rangePanel_->hide();
    return tab;
}

QWidget* StatisticsWindow::buildDayTab() {
    auto* tab = new QWidget;
    dayView_ = new PageView(qt(htmlFolder_), dialogs_, tab);
    dayView_->setObjectName("dayListView");
    auto* chartFrame = new QWidget(tab);
    dayMonthChooser_ = new QComboBox(chartFrame);
    dayMonthChooser_->setObjectName("dayChartMonth");
    auto* monthLabel = new QLabel(QStringLiteral("选择查看月份"), chartFrame);
    monthLabel->setBuddy(dayMonthChooser_);
    dayExpense_ = new QRadioButton(QStringLiteral("支出"), chartFrame);
    auto* income = new QRadioButton(QStringLiteral("收入"), chartFrame);
    dayExpense_->setObjectName("dayChartExpense");
    income->setObjectName("dayChartIncome");
    dayExpense_->setChecked(true);
    auto* swatch = new QLabel(chartFrame);
    swatch->setFixedSize(16, 16);
    swatch->setAutoFillBackground(true);
    swatch->setStyleSheet(QStringLiteral("background: #80E000"));
    swatch->setAccessibleName(QStringLiteral("支出颜色"));
    dayChart_ = chartView("dayChart", chartFrame);
    auto* controls = new QHBoxLayout;
    controls->addWidget(monthLabel);
    controls->addWidget(dayMonthChooser_);
    controls->addWidget(dayExpense_);
    controls->addWidget(income);
    controls->addWidget(swatch);
    controls->addStretch();
    auto* frameLayout = new QVBoxLayout(chartFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addLayout(controls);
    frameLayout->addWidget(dayChart_, 1);
    connect(dayMonthChooser_, &QComboBox::activated, this, &StatisticsWindow::buildDayList);
    connect(dayExpense_, &QRadioButton::toggled, this, &StatisticsWindow::buildDayList);

    auto* stack = new QStackedLayout;
    stack->addWidget(dayView_);
    stack->addWidget(chartFrame);
    auto* toggle = chartToggle(stack, "dayChartToggle", tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(stack, 1);
    layout->addWidget(toggle, 0, Qt::AlignRight);
    return tab;
}

QWidget* StatisticsWindow::buildMonthTab() {
    auto* tab = new QWidget;
    monthView_ = new PageView(qt(htmlFolder_), dialogs_, tab);
    monthView_->setObjectName("monthListView");
    auto* chartFrame = new QWidget(tab);
    monthYearChooser_ = new QComboBox(chartFrame);
    monthYearChooser_->setObjectName("monthChartYear");
    auto* yearLabel = new QLabel(QStringLiteral("选择查看年份"), chartFrame);
    yearLabel->setBuddy(monthYearChooser_);
    monthChart_ = chartView("monthChart", chartFrame);
    auto* controls = new QHBoxLayout;
    controls->addWidget(yearLabel);
    controls->addWidget(monthYearChooser_);
    controls->addStretch();
    auto* frameLayout = new QVBoxLayout(chartFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addLayout(controls);
    frameLayout->addWidget(monthChart_, 1);
    connect(monthYearChooser_, &QComboBox::activated, this, &StatisticsWindow::buildMonthList);

    auto* stack = new QStackedLayout;
    stack->addWidget(monthView_);
    stack->addWidget(chartFrame);
    auto* toggle = chartToggle(stack, "monthChartToggle", tab);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(stack, 1);
    layout->addWidget(toggle, 0, Qt::AlignRight);
    return tab;
}

QWidget* StatisticsWindow::buildYearTab() {
    auto* tab = new QWidget;
    yearView_ = new PageView(qt(htmlFolder_), dialogs_, tab);
    yearView_->setObjectName("yearListView");
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(yearView_);
    return tab;
}

QWidget* StatisticsWindow::buildPieTab(PieSubject subject) {
    auto* tab = new QWidget;
    PieTab& pies = pieTabs_[subject == PieSubject::Person ? 0 : 1];
    const QString prefix =
        subject == PieSubject::Person ? QStringLiteral("person") : QStringLiteral("description");
    pies.scopes = new QButtonGroup(tab);
    auto* controls = new QHBoxLayout;
    const QString scopeCaptions[] = {QStringLiteral("按年统计"), QStringLiteral("按月统计"),
                                     QStringLiteral("按日统计")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(scopeCaptions[i], tab);
        option->setObjectName(prefix + QStringLiteral("Scope%1").arg(i));
        pies.scopes->addButton(option, i);
        controls->addWidget(option);
    }
    pies.scopes->button(0)->setChecked(true);
    pies.scope = new QComboBox(tab);
    pies.scope->setObjectName(prefix + QStringLiteral("ScopeValue"));
    pies.scope->setAccessibleName(QStringLiteral("统计范围"));
    controls->addWidget(pies.scope);
    controls->addStretch();
    pies.expense = chartView(
        subject == PieSubject::Person ? "personExpensePie" : "descriptionExpensePie", tab);
    pies.income =
        chartView(subject == PieSubject::Person ? "personIncomePie" : "descriptionIncomePie", tab);
    auto* charts = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(pies.expense, 1);
    if (subject == PieSubject::Description) {
        auto* swatches = new QHBoxLayout;
        for (std::uint32_t colour : kSwatches) {
            auto* swatch = new QLabel(tab);
            swatch->setFixedSize(16, 16);
            swatch->setStyleSheet(QStringLiteral("background: %1").arg(colourOf(colour).name()));
            swatches->addWidget(swatch);
        }
        swatches->addStretch();
        left->addLayout(swatches);
    }
    charts->addLayout(left, 1);
    charts->addWidget(pies.income, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(controls);
    layout->addLayout(charts, 1);
    connect(pies.scopes, &QButtonGroup::idToggled, this, [this, subject](int, bool checked) {
        if (!checked) return;
        fillScopes(subject);
        drawPies(subject);
    });
    connect(pies.scope, &QComboBox::activated, this, [this, subject] { drawPies(subject); });
    return tab;
}

QWidget* StatisticsWindow::buildKeywordTab() {
    auto* tab = new QWidget;
    auto* expense = new QRadioButton(QStringLiteral("支出"), tab);
    auto* income = new QRadioButton(QStringLiteral("收入"), tab);
    expense->setObjectName("keywordExpense");
    income->setObjectName("keywordIncome");
    auto* title = new QLabel(tab);
    title->setObjectName("keywordTitle");
    auto* keyword = new QComboBox(tab);
    keyword->setObjectName("keywordChoice");
    keyword->setEditable(true);
    keepChooserWidth(keyword);
    auto* prompt = new QLabel(QStringLiteral("请输入要统计的关键词"), tab);
    prompt->setBuddy(keyword);
    // The kind picks the title and the most used descriptions to offer.
    const auto fill = [this, title, keyword](EntryKind kind) {
        title->setText(kind == EntryKind::Expense ? QStringLiteral("按支出说明里的关键词统计")
                                                  : QStringLiteral("按收入说明里的关键词统计"));
        keyword->clear();
        const auto descriptions = frequentDescriptions(ledger_.frequencyCursor(), kind, 20);
        for (const std::string& piece :
             keywordChoices(descriptions ? *descriptions : std::vector<std::string>{})) {
            keyword->addItem(qt(piece));
        }
        keyword->setCurrentIndex(0);
        keyword->lineEdit()->setCursorPosition(0);
    };
    connect(expense, &QRadioButton::toggled, this,
            [fill](bool checked) { fill(checked ? EntryKind::Expense : EntryKind::Income); });
    expense->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(expense);
    kinds->addWidget(income);
    kinds->addWidget(title);
    kinds->addStretch();
    auto* count = new QPushButton(QStringLiteral("统计"), tab);
    count->setObjectName("keywordCount");
    connect(count, &QPushButton::clicked, this, [this, keyword, expense] {
        showKeywordReport(keyword->currentText().toStdString(), expense->isChecked());
    });
    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(keyword, 1);
    row->addWidget(new QLabel(QStringLiteral("(可自由输入)"), tab));
    row->addWidget(count);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(kinds);
    layout->addLayout(row);
    layout->addStretch();
    return tab;
}

void StatisticsWindow::build() {
    const DateTime today = dateOnly(clock_.now());
    rangeStart_->setDate(qtDate({today.year, today.month, 1}));
    rangeEnd_->setDate(qtDate(today));
    buildYearList();
    buildMonthList();
    buildDayList();
    for (PieSubject subject : {PieSubject::Person, PieSubject::Description}) {
        fillScopes(subject);
        drawPies(subject);
    }
    showPeriod(Period::ThisMonth);
}

bool StatisticsWindow::reported(const Status& status) {
    if (!status) dialogs_.showFailure(this, status.message());
    return status.isOk();
}

void StatisticsWindow::buildYearList() {
    const auto years = groupTotals(ledger_.cursor(), Grouping::Year);
    if (!reported(years.status())) return;
    monthYearChooser_->clear();
    for (const GroupTotal& year : *years) {
        choices_.addYear(year.key);
        monthYearChooser_->addItem(qt(year.key));
    }
    monthYearChooser_->setCurrentIndex(monthYearChooser_->count() - 1);
    reported(writeReportPage(htmlFolder_ + "tongji.htm", groupListPage(*years, Grouping::Year)));
}

void StatisticsWindow::buildMonthList() {
    auto months = groupTotals(ledger_.cursor(), Grouping::Month);
    if (!reported(months.status())) return;
    monthTotals_ = std::move(months).value();
    const MonthChart chart =
        monthChart(monthTotals_, monthYearChooser_->currentText().toStdString());
    QStringList categories;
    for (int month = 1; month <= 12; ++month) categories << QStringLiteral("%1月").arg(month);
    replaceChart(monthChart_,
                 barChart(qt(chart.title), categories, QStringLiteral("月份"),
                          {barSet(QStringLiteral("支出"), 0x74CA00, chart.expense.data(), 12),
                           barSet(QStringLiteral("收入"), 0xFF0000, chart.income.data(), 12)},
                          chart.maximum));
    dayMonthChooser_->clear();
    for (const GroupTotal& month : monthTotals_) {
        choices_.addMonth(month.key);
        dayMonthChooser_->addItem(qt(month.key));
    }
    dayMonthChooser_->setCurrentIndex(dayMonthChooser_->count() - 1);
    reported(
        writeReportPage(htmlFolder_ + "tongji2.htm", groupListPage(monthTotals_, Grouping::Month)));
}

void StatisticsWindow::buildDayList() {
    auto days = groupTotals(ledger_.cursor(), Grouping::Day);
    if (!reported(days.status())) return;
    dayTotals_ = std::move(days).value();
    for (const GroupTotal& day : dayTotals_) {
        choices_.addDay(day.key);
        // Its existence makes the day clickable in the period pages.
        const std::string label = longDayLabel(day.key);
        const std::string placeholder = htmlFolder_ + label + ".htm";
        if (!fileExists(placeholder) &&
            !reported(writeReportPage(placeholder, placeholderPage(label)))) {
            return;
        }
    }
    const bool expense = dayExpense_->isChecked();
    const DayChart chart =
        dayChart(dayTotals_, dayMonthChooser_->currentText().toStdString(), expense);
    QStringList categories;
    for (int day = 1; day <= 31; ++day) categories << QString::number(day);
    replaceChart(dayChart_,
                 barChart(qt(chart.title), categories, QStringLiteral("日期"),
                          {barSet(qt(chart.seriesName), chart.colour, chart.values.data(), 31)},
                          chart.maximum));
    reported(
        writeReportPage(htmlFolder_ + "tongji3.htm", groupListPage(dayTotals_, Grouping::Day)));
}

void StatisticsWindow::fillScopes(PieSubject subject) {
    PieTab& pies = pieTabs_[subject == PieSubject::Person ? 0 : 1];
    const int scope = pies.scopes->checkedId();
    const std::vector<std::string>& items = scope == 0   ? choices_.years()
                                            : scope == 1 ? choices_.months()
                                                         : choices_.days();
    pies.scope->clear();
    for (const std::string& item : items) pies.scope->addItem(qt(item));
    pies.scope->setCurrentIndex(pies.scope->count() - 1);
}

void StatisticsWindow::drawPies(PieSubject subject) {
    PieTab& pies = pieTabs_[subject == PieSubject::Person ? 0 : 1];
    const Grouping scope = static_cast<Grouping>(pies.scopes->checkedId());
    const std::string scopeText = pies.scope->currentText().toStdString();
    const std::string value = scopeText == KnownChoices::kAllYears ? "" : scopeText;
    for (bool expense : {true, false}) {
        const auto slices = pieSlices(ledger_.cursor(), subject, expense, scope, value);
        if (!reported(slices.status())) return;
        QChartView* view = expense ? pies.expense : pies.income;
        auto* series = new QPieSeries;
        for (std::size_t i = 0; i < slices->size(); ++i) {
            const PieSlice& slice = (*slices)[i];
            // Names are user text: shortened, and escaped, as labels read rich text.
            const QString label = elided(qt(slice.label), view->font(), kSliceNamePixels) +
                                  QLatin1Char(' ') + qt(sliceFigures(*slices, i));
            QPieSlice* drawn = series->append(asRichText(label), slice.value);
            drawn->setColor(colourOf(slice.colour));
            drawn->setLabelVisible(sliceShare(*slices, i) >= kLabelledShare);
        }
        auto* chart = new QChart;
        chart->addSeries(series);
        chart->setTitle(qt(pieTitle(scopeText, expense)));
        chart->legend()->setAlignment(Qt::AlignRight);
        replaceChart(view, chart);
        view->setVisible(!slices->empty());
    }
}

void StatisticsWindow::selectPeriodButton(int index, bool stepperShown) {
    for (std::size_t i = 0; i < periodButtons_.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        periodButtons_[i]->setIcon(periodPicture(QString::fromUtf8(kPeriodCaptions[i]), selected));
        periodButtons_[i]->setAccessibleDescription(selected ? QStringLiteral("已选") : QString());
    }
    monthUp_->setVisible(stepperShown);
    monthDown_->setVisible(stepperShown);
}

void StatisticsWindow::showCaption(const std::string& caption) {
    setWindowTitle(elided(qt(caption), font(), kCaptionPixels));  // it may name a long keyword
}

void StatisticsWindow::showPeriod(Period period) {
    if (period == Period::ThisMonth) monthOffset_ = 0;
    if (period == Period::LastMonth) monthOffset_ = -1;
    rangePanel_->hide();
    const DateTime today = clock_.now();
    const DayList days = periodDays(period, today, monthOffset_);
    const auto back = period == Period::AllRecords
                          ? buildAllRecordsReport(ledger_.cursor(), today, htmlFolder_)
                          : buildDayListReport(ledger_.cursor(), days, today, htmlFolder_);
    if (!reported(back.status())) return;
    backTarget_ = *back;
    showCaption(periodCaption(period, days, today, monthOffset_) + kClickHint);
    periodView_->showPage(QStringLiteral("tongji4A.htm"));
    const auto index =
        std::find(kListedPeriods.begin(), kListedPeriods.end(), period) - kListedPeriods.begin();
    selectPeriodButton(static_cast<int>(index),
                       period == Period::ThisMonth || period == Period::LastMonth);
}

void StatisticsWindow::stepMonth(int step) {
    monthOffset_ += step;
    const DateTime today = clock_.now();
    const DayList days = periodDays(Period::MonthAtOffset, today, monthOffset_);
    const auto back = buildDayListReport(ledger_.cursor(), days, today, htmlFolder_);
    if (!reported(back.status())) return;
    backTarget_ = *back;
    showCaption(periodCaption(Period::MonthAtOffset, days, today, monthOffset_) + kClickHint);
    periodView_->showPage(QStringLiteral("tongji4A.htm"));
    selectPeriodButton(-1, true);
}

void StatisticsWindow::showFreeRange() {
    const DateTime from = dateOf(rangeStart_->date());
    const DateTime to = dateOf(rangeEnd_->date());
    if (isRangeRefused(from, to)) {
        dialogs_.showMessage(this, QStringLiteral("提示"), QString::fromUtf8(kRangeRefused),
                             MessageIcon::Information);
        rangeEnd_->setFocus();
        return;
    }
    rangePanel_->hide();
    const auto back = buildRangeReport(ledger_.cursor(), from, to, clock_.now(), htmlFolder_);
    if (!reported(back.status())) return;
    backTarget_ = *back;
    showCaption(periodCaption(Period::FreeRange, {}, clock_.now(), 0, from, to));
    periodView_->showPage(QStringLiteral("tongji4.htm"));
}

void StatisticsWindow::showDay(const QString& longLabel) {
    if (!reported(buildSingleDayPage(ledger_.cursor(), longLabel.toStdString(), backTarget_,
                                     htmlFolder_))) {
        return;
    }
    periodView_->showPage(QStringLiteral("SingleDay.htm"));
}

void StatisticsWindow::showKeywordReport(const std::string& keyword, bool expense) {
    const auto report = keywordReport(ledger_.cursor(), keyword, expense);
    if (!reported(report.status())) return;
    if (!reported(writeReportPage(htmlFolder_ + "tongji5.htm", report->page))) return;
    auto* detail = new DetailWindow(qt(report->caption), qt(htmlFolder_),
                                    QStringLiteral("tongji5.htm"), dialogs_, this);
    detail->showMaximized();
}

void StatisticsWindow::tabChanged(int index) {
    setWindowTitle(QStringLiteral("收支统计报表 - ") + tabs_->tabText(index));
    if (index == 0) showPeriod(Period::ThisMonth);
    // A list shows its page when its tab is first seen: a list of every day
    // takes long to lay out, and most openings never look at it.
    const std::array<std::pair<PageView*, const char*>, 3> lists = {
        {{dayView_, "tongji3.htm"}, {monthView_, "tongji2.htm"}, {yearView_, "tongji.htm"}}};
    if (index < 1 || index > 3) return;
    const auto& [view, page] = lists[index - 1];
    if (view->shownFile().isEmpty()) view->showPage(QString::fromLatin1(page));
}

}  // namespace pennywren
