#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "reports/breakdowns.h"
#include "reports/periods.h"
#include "reports/ui/statistics_tab.h"

class QToolButton;

namespace pennywren {

class Clock;
class DateBox;
class PageView;

// "指定日期统计": the report of a period chosen with the buttons, the month
// stepper or the free-range panel; a click on a day shows its entries.
class PeriodTab : public StatisticsTab {
    Q_OBJECT
  public:
    PeriodTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs, const Clock& clock,
              QWidget* parent = nullptr);

    // Sets the free range to this month up to today and shows "本月".
    void start();
    // Makes the days clickable in the period pages: each gets its
    // placeholder page unless it has one.
    void linkDays(const std::vector<GroupTotal>& days);
    void showPeriod(Period period);
    // "月份减一↑" (-1) and "月份加一↓" (+1).
    void stepMonth(int step);
    // "统计" of the free-range panel.
    void showFreeRange();
    // The single-day page of the day with the long label.
    void showDay(const QString& longLabel);
    // Builds the report shown from the ledger again: the same period, month
    // or range, and the same day when a day's entries are shown.
    void refresh();
    PageView* view() const { return view_; }

  signals:
    // The window caption of the report now shown.
    void captionChanged(const QString& caption);

  private:
    // Builds the report of the chosen period and tells its caption; false,
    // after saying why, when it could not.
    bool buildReport();
    QString reportPage() const;
    void selectPeriodButton(int index, bool stepperShown);

    const Clock& clock_;
    std::vector<QToolButton*> periodButtons_;
    QToolButton* monthUp_ = nullptr;
    QToolButton* monthDown_ = nullptr;
    QWidget* rangePanel_ = nullptr;
    DateBox* rangeStart_ = nullptr;
    DateBox* rangeEnd_ = nullptr;
    PageView* view_ = nullptr;

    // What the report shows.
    Period period_ = Period::ThisMonth;
    int monthOffset_ = 0;  // months from today's, for the month periods
    DateTime rangeFrom_;   // the free range, as last counted
    DateTime rangeTo_;
    std::string backTarget_;  // the page a day's entries link back to
    QString shownDay_;        // the day whose entries were shown last
};

}  // namespace pennywren
