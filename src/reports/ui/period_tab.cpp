/*
 * Builds the period report tab: picture buttons for seven fixed periods and a free-range button, a
 * month stepper, a page view for the report and a floating panel for picking a range. Each choice
 * sets period_ (and monthOffset_ or the range dates). buildReport then writes the report files and
 * emits captionChanged, and only on success is the report page shown. A day link in the report
 * writes and shows that day's page, whose back link uses the target the last buildReport returned.
 * start sets the range boxes from the clock and shows this month.
 */
#include "reports/ui/period_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ledger/date_texts.h"
#include "ledger/ui/date_box.h"
#include "platform/clock.h"
#include "platform/ui/artwork.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/window_style.h"
#include "reports/day_pages.h"
#include "reports/period_report.h"

namespace pennywren {

namespace {

constexpr const char* kClickHint = " - 点击日期可以查看当日详细记录";
// Captions 0 to 6 pair with kListedPeriods by index, and caption 7 is the free-range button,
// kFreeRangeButton.
constexpr std::array<const char*, 8> kPeriodCaptions = {
    "本月", "上月", "本周", "上周", "最近7天", "最近30天", "所有记录", "指定时间段"};
constexpr std::array<Period, 7> kListedPeriods = {
    Period::ThisMonth, Period::LastMonth,  Period::ThisWeek,  Period::LastWeek,
    Period::Last7Days, Period::Last30Days, Period::AllRecords};
constexpr int kFreeRangeButton = 7;
const QString kDayPage = QStringLiteral("SingleDay.htm");

// The picture of a period button, 101 × 41: the caption on a card, filled
// when the period is the one shown.
QPixmap periodPicture(const QString& caption, bool selected) {
    // The card runs from 1.5 to 99.5 across and from 1.5 to 39.5 down, so the 1.5-pixel pen stays
    // inside the 101 × 41 canvas.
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

}  // namespace

PeriodTab::PeriodTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs,
                     const Clock& clock, QWidget* parent)
    : StatisticsTab(ledger, std::move(htmlFolder), dialogs, parent), clock_(clock) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (std::size_t i = 0; i < kPeriodCaptions.size(); ++i) {
        const QString caption = QString::fromUtf8(kPeriodCaptions[i]);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("period%1").arg(i));
        button->setAccessibleName(caption);
        button->setToolTip(caption);
        button->setIconSize(QSize(101, 41));
        button->setIcon(periodPicture(caption, false));
        button->setAutoRaise(true);
        periodButtons_.push_back(button);
        buttons->addWidget(button);
        // Only the first seven buttons are connected to showPeriod here; the free-range button is
        // connected just below.
        if (i < kListedPeriods.size()) {
            connect(button, &QToolButton::clicked, this,
                    [this, i] { showPeriod(kListedPeriods[i]); });
        }
    }
    // The free-range button shows or hides the panel and raises it above the view. It marks itself
    // selected and hides the stepper, which has no meaning for a range.
    connect(periodButtons_.back(), &QToolButton::clicked, this, [this] {
        rangePanel_->setVisible(!rangePanel_->isVisible());
        rangePanel_->raise();
        selectPeriodButton(kFreeRangeButton, false);
    });
    auto* stepper = new QVBoxLayout;
    monthUp_ = linkButton(QStringLiteral("月份减一↑"), "monthUp", this);
    monthDown_ = linkButton(QStringLiteral("月份加一↓"), "monthDown", this);
    stepper->addWidget(monthUp_);
    stepper->addWidget(monthDown_);
    // The up button steps one month back and the down button one month forward, as their captions
    // say.
    connect(monthUp_, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(monthDown_, &QToolButton::clicked, this, [this] { stepMonth(1); });
    buttons->addStretch();
    buttons->addLayout(stepper);

    view_ = new PageView(qt(htmlFolder_), dialogs_, this);
    view_->setObjectName("periodView");
    // A click on a day shows its entries instead of its placeholder page.
    view_->setLinkHandler([this](const QUrl& link) {
        const std::string day = dayOfPlaceholderPage(link.fileName().toStdString());
        if (day.empty()) return false;
        showDay(qt(day));
        return true;
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);

    // The free-range panel floats over the report while a range is picked.
    // A plain widget, not a frame: a screen reader follows the focus into it.
    rangePanel_ = new QWidget(this);
    rangePanel_->setObjectName("statisticsRangePanel");
    paintBackground(rangePanel_);
    rangeStart_ = new DateBox(DateBox::Precision::Day, rangePanel_);
    rangeEnd_ = new DateBox(DateBox::Precision::Day, rangePanel_);
    rangeStart_->setObjectName("statisticsRangeStart");
    rangeEnd_->setObjectName("statisticsRangeEnd");
    // Each box is as wide as a sample full date plus 40 pixels, and the end box copies the start
    // box's width.
    rangeStart_->setMinimumWidth(
        rangeStart_->fontMetrics().horizontalAdvance(QStringLiteral("2026-09-03")) + 40);
    rangeEnd_->setMinimumWidth(rangeStart_->minimumWidth());
    // Enter in a date box counts the range, as its "统计" does.
    for (DateBox* box : {rangeStart_, rangeEnd_}) {
        connect(box, &QLineEdit::returnPressed, this, &PeriodTab::showFreeRange);
    }
    rangeStart_->setAccessibleName(QStringLiteral("开始日期"));
    rangeEnd_->setAccessibleName(QStringLiteral("结束日期"));
    auto* count = new QPushButton(QStringLiteral("统计"), rangePanel_);
    count->setObjectName("statisticsRangeOk");
    connect(count, &QPushButton::clicked, this, &PeriodTab::showFreeRange);
    auto* panel = new QHBoxLayout(rangePanel_);
    auto* caption = new QLabel(QStringLiteral("请选择日期范围"), rangePanel_);
    caption->setBuddy(rangeStart_);
    panel->addWidget(caption);
    panel->addWidget(rangeStart_);
    panel->addWidget(new QLabel(QStringLiteral("至"), rangePanel_));
    panel->addWidget(rangeEnd_);
    panel->addWidget(count);
    // The panel sits in no layout, so it is sized to its contents and placed at a fixed point over
    // the report.
    rangePanel_->adjustSize();
    rangePanel_->move(260, 60);
    rangePanel_->hide();
}

void PeriodTab::start() {
    const DateTime today = dateOnly(clock_.now());
    // The range starts on the first day of today's month and ends today.
    rangeStart_->setDateTime({today.year, today.month, 1});
    rangeEnd_->setDateTime(today);
    showPeriod(Period::ThisMonth);
}

void PeriodTab::linkDays(const std::vector<GroupTotal>& days) {
    // Writes a placeholder page for each day; a failure is only reported.
    reported(writeDayPlaceholders(days, htmlFolder_));
}

void PeriodTab::showPeriod(Period period) {
    // This month and last month set the offset to 0 and -1, so the stepper counts on from them.
    if (period == Period::ThisMonth) monthOffset_ = 0;
    if (period == Period::LastMonth) monthOffset_ = -1;
    period_ = period;
    rangePanel_->hide();
    // period_ is already set, so even after a failure here the next refresh builds the new period.
    if (!buildReport()) return;
    view_->showPage(reportPage());
    const auto index =
        std::find(kListedPeriods.begin(), kListedPeriods.end(), period) - kListedPeriods.begin();
    // The stepper is shown only for this month and last month.
    selectPeriodButton(static_cast<int>(index),
                       period == Period::ThisMonth || period == Period::LastMonth);
}

// For example, from this month two clicks on monthUp give monthOffset_ == -2. Index -1 matches no
// button, so all are drawn unselected while the stepper stays shown.
void PeriodTab::stepMonth(int step) {
    monthOffset_ += step;
    period_ = Period::MonthAtOffset;
    if (!buildReport()) return;
    view_->showPage(reportPage());
    selectPeriodButton(-1, true);
}

void PeriodTab::showFreeRange() {
    if (!rangeStart_->isReadable() || !rangeEnd_->isReadable()) {
        // The start box is checked first: if it reads, the end box is the one that cannot.
        DateBox* unreadable = rangeStart_->isReadable() ? rangeEnd_ : rangeStart_;
        dialogs_.showMessage(window(), QStringLiteral("提示"), unreadable->unreadableMessage(),
                             MessageIcon::Information);
        unreadable->setFocus();
        return;
    }
    const DateTime from = *rangeStart_->dateTime();
    const DateTime to = *rangeEnd_->dateTime();
    if (isRangeRefused(from, to)) {
        dialogs_.showMessage(window(), QStringLiteral("提示"), QString::fromUtf8(kRangeRefused),
                             MessageIcon::Information);
        rangeEnd_->setFocus();
        return;
    }
    // The panel closes and the range is stored only after both checks pass.
    rangePanel_->hide();
    period_ = Period::FreeRange;
    rangeFrom_ = from;
    rangeTo_ = to;
    if (!buildReport()) return;
    view_->showPage(reportPage());
}

void PeriodTab::showDay(const QString& longLabel) {
    if (!reported(buildSingleDayPage(ledger_.cursor(), longLabel.toStdString(), backTarget_,
                                     htmlFolder_))) {
        return;
    }
    // The label is kept so refresh can build this day's page again.
    shownDay_ = longLabel;
    view_->showPage(kDayPage);
}

void PeriodTab::refresh() {
    // The shown file is read first. The report is rebuilt so the back target is current, then the
    // day page is shown again if it was on screen.
    const bool dayShown = view_->shownFile() == kDayPage;
    if (!buildReport()) return;
    if (dayShown) {
        showDay(shownDay_);
    } else {
        view_->showPage(reportPage());
    }
}

bool PeriodTab::buildReport() {
    const DateTime today = clock_.now();
    // The days are worked out for every period, since periodCaption takes them even for the free
    // range and all records.
    const DayList days = periodDays(period_, today, monthOffset_);
    const auto back = period_ == Period::FreeRange ? buildRangeReport(ledger_.cursor(), rangeFrom_,
                                                                      rangeTo_, today, htmlFolder_)
                      : period_ == Period::AllRecords
                          ? buildAllRecordsReport(ledger_.cursor(), today, htmlFolder_)
                          : buildDayListReport(ledger_.cursor(), days, today, htmlFolder_);
    if (!reported(back.status())) return false;
    // The day pages' back link goes to this target, so showDay has to follow a successful
    // buildReport.
    backTarget_ = *back;
    std::string caption = periodCaption(period_, days, today, monthOffset_, rangeFrom_, rangeTo_);
    // Every caption except the free range's gets the hint about clicking a date.
    if (period_ != Period::FreeRange) caption += kClickHint;
    emit captionChanged(qt(caption));
    return true;
}

QString PeriodTab::reportPage() const {
    // The free range has its own report file; every other period shares the second one.
    return period_ == Period::FreeRange ? QStringLiteral("tongji4.htm")
                                        : QStringLiteral("tongji4A.htm");
}

void PeriodTab::selectPeriodButton(int index, bool stepperShown) {
    // Every picture is redrawn, and "已选" is set as the accessible description of the selected
    // button only, so a screen reader hears which period is shown.
    for (std::size_t i = 0; i < periodButtons_.size(); ++i) {
        const bool selected = static_cast<int>(i) == index;
        periodButtons_[i]->setIcon(periodPicture(QString::fromUtf8(kPeriodCaptions[i]), selected));
        periodButtons_[i]->setAccessibleDescription(selected ? QStringLiteral("已选") : QString());
    }
    monthUp_->setVisible(stepperShown);
    monthDown_->setVisible(stepperShown);
}

}  // namespace pennywren
