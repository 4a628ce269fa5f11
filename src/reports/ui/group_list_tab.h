#pragma once

#include <string>
#include <vector>

#include "reports/breakdowns.h"
#include "reports/figure_table.h"
#include "reports/known_choices.h"
#include "reports/ui/statistics_tab.h"

class QChartView;
class QComboBox;
class QRadioButton;
class QTableWidget;

namespace pennywren {

class PageView;

// "按日统计", "按月统计" and "按年统计": the list page of the grouping's totals.
// Days and months also have a bar chart, shown in place of the list by
// "切换到统计图": the days of the month chosen above it, expense or income, or
// the months of the year chosen above it, with a table of its figures beside it.
class GroupListTab : public StatisticsTab {
    Q_OBJECT
  public:
    GroupListTab(Grouping grouping, CurrentLedger& ledger, std::string htmlFolder,
                 KnownChoices& choices, Dialogs& dialogs, QWidget* parent = nullptr);

    // Reads the totals again: the known choices gain their keys, the chart's
    // chooser offers the months or years they hold (keeping the one chosen)
    // and the chart is drawn again; the list page is written, and shown again
    // when it has been seen.
    void refresh();
    // Shows the list page the first time the tab is seen: a list of every day
    // takes long to lay out, and most openings never look at it.
    void showListOnceSeen();
    const std::vector<GroupTotal>& totals() const { return totals_; }

  private:
    QWidget* buildChart();
    void drawChart();
    // Names the chart and shows its figures in the table beside it.
    void showFigures(const QString& title, const FigureTable& table);

    const Grouping grouping_;
    KnownChoices& choices_;
    PageView* view_ = nullptr;
    QComboBox* chartKey_ = nullptr;    // the chart's month or year; none for the years
    QRadioButton* expense_ = nullptr;  // the day chart's side
    QChartView* chart_ = nullptr;
    QTableWidget* table_ = nullptr;  // the chart's figures
    std::vector<GroupTotal> totals_;
};

}  // namespace pennywren
