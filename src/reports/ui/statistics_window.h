#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "ledger/current_ledger.h"
#include "reports/breakdowns.h"
#include "reports/known_choices.h"
#include "reports/periods.h"

class QButtonGroup;
class QChartView;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace pennywren {

class Clock;
class Dialogs;
class PageView;

// "收支统计报表": period reports with a day's drill-down (tab 0), lists and bar
// charts by day, month and year (tabs 1-3), pies by person and description
// (tabs 4-5) and the keyword tab (6). It works on the ledger that is current
// when it opens and closes before another one becomes current.
class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    StatisticsWindow(CurrentLedger& ledger, std::string htmlFolder, KnownChoices& choices,
                     Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // Builds every page and chart and shows "本月".
    void build();
    void showPeriod(Period period);
    // "月份减一↑" (-1) and "月份加一↓" (+1).
    void stepMonth(int step);
    // "统计" of the free-range panel.
    void showFreeRange();
    // "统计" of the keyword tab: the page in the detail window.
    void showKeywordReport(const std::string& keyword, bool expense);
    // The single-day page of the day with the long label.
    void showDay(const QString& longLabel);
    PageView* periodView() const { return periodView_; }

  private:
    QWidget* buildPeriodTab();
    QWidget* buildDayTab();
    QWidget* buildMonthTab();
    QWidget* buildYearTab();
    QWidget* buildPieTab(PieSubject subject);
    QWidget* buildKeywordTab();
    void buildYearList();
    void buildMonthList();
    void buildDayList();
    void drawPies(PieSubject subject);
    void fillScopes(PieSubject subject);
    void selectPeriodButton(int index, bool stepperShown);
    void showCaption(const std::string& caption);
    void tabChanged(int index);
    // Shows a failed status to the user in a warning box, one box per call;
    // true when the status is ok. It writes nothing itself.
    bool reported(const Status& status);

    struct PieTab {
        QButtonGroup* scopes = nullptr;
        QComboBox* scope = nullptr;
        QChartView* expense = nullptr;
        QChartView* income = nullptr;
    };

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    const std::string htmlFolder_;
    KnownChoices& choices_;
    Dialogs& dialogs_;
    const Clock& clock_;
    CurrentLedger::Subscription switchSubscription_;

    QTabWidget* tabs_ = nullptr;
    std::vector<QToolButton*> periodButtons_;
    QToolButton* monthUp_ = nullptr;
    QToolButton* monthDown_ = nullptr;
    QFrame* rangePanel_ = nullptr;
    QDateEdit* rangeStart_ = nullptr;
    QDateEdit* rangeEnd_ = nullptr;
    PageView* periodView_ = nullptr;
    PageView* dayView_ = nullptr;
    PageView* monthView_ = nullptr;
    PageView* yearView_ = nullptr;
    QComboBox* dayMonthChooser_ = nullptr;
    QRadioButton* dayExpense_ = nullptr;
    QChartView* dayChart_ = nullptr;
    QComboBox* monthYearChooser_ = nullptr;
    QChartView* monthChart_ = nullptr;
    std::array<PieTab, 2> pieTabs_;
    std::vector<GroupTotal> dayTotals_;
    std::vector<GroupTotal> monthTotals_;
    int monthOffset_ = 0;
    std::string backTarget_;
};

}  // namespace pennywren
