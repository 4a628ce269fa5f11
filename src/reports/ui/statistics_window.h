#pragma once

#include <QWidget>
#include <string>

#include "ledger/current_ledger.h"
#include "reports/known_choices.h"

class QTabWidget;

namespace pennywren {

class Clock;
class Dialogs;
class GroupListTab;
class KeywordTab;
class PageView;
class PeriodTab;
class PieTab;

// "收支统计报表", a tab for each kind of statistics: the period reports with a
// day's entries (tab 0), the lists and bar charts by day, month and year
// (tabs 1-3), the pies by person and by description (tabs 4-5) and the
// keyword tab (6). It works on the ledger that is current when it opens,
// reads again after every change of its Entries, whichever window made it, and
// closes before another one becomes current.
class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    StatisticsWindow(CurrentLedger& ledger, std::string htmlFolder, KnownChoices& choices,
                     Dialogs& dialogs, const Clock& clock, QWidget* parent = nullptr);

    // Builds every page and chart and shows "本月".
    void build();
    // Reads what every tab shows again from the ledger it opened on, keeping
    // the tab, the period (or range, or day) and every choice made in the
    // tabs; does nothing once another ledger is current.
    void refresh();
    PageView* periodView() const;

  private:
    // Everything but the period report: the lists first, as they make the
    // days clickable and name the scopes the pies offer.
    void refreshListsAndCharts();
    void showCaption(const QString& caption);
    void tabChanged(int index);

    CurrentLedger& ledger_;
    const std::string ledgerPath_;
    CurrentLedger::Subscription switchSubscription_;
    CurrentLedger::Subscription changesSubscription_;

    QTabWidget* tabs_ = nullptr;
    PeriodTab* periodTab_ = nullptr;
    GroupListTab* dayList_ = nullptr;
    GroupListTab* monthList_ = nullptr;
    GroupListTab* yearList_ = nullptr;
    PieTab* personPies_ = nullptr;
    PieTab* descriptionPies_ = nullptr;
    KeywordTab* keywordTab_ = nullptr;
};

}  // namespace pennywren
