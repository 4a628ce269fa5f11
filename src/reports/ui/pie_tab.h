#pragma once

#include "reports/breakdowns.h"
#include "reports/known_choices.h"
#include "reports/ui/statistics_tab.h"

class QButtonGroup;
class QChartView;
class QComboBox;
class QTableWidget;

namespace pennywren {

// "按经手人统计" and "按收支说明统计": the expense and the income pie of the
// subject over the scope chosen above them (see pieScopeChoices), each with
// the table of its slices under it. A pie without slices is hidden, and so is
// its table.
class PieTab : public StatisticsTab {
    Q_OBJECT
  public:
    PieTab(PieSubject subject, CurrentLedger& ledger, const KnownChoices& choices, Dialogs& dialogs,
           QWidget* parent = nullptr);

    // Offers the scopes the lists have shown, keeping the one chosen, and
    // draws both pies again.
    void refresh();

  private:
    Grouping scopeGrouping() const;
    void drawPies();

    const PieSubject subject_;
    const KnownChoices& choices_;
    QButtonGroup* groupings_ = nullptr;
    QComboBox* scope_ = nullptr;
    QChartView* expense_ = nullptr;
    QChartView* income_ = nullptr;
    QTableWidget* expenseTable_ = nullptr;
    QTableWidget* incomeTable_ = nullptr;
};

}  // namespace pennywren
