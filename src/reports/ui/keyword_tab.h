#pragma once

#include <string>

#include "reports/ui/statistics_tab.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace pennywren {

// "按关键词统计": a keyword, typed or chosen among the pieces of the most used
// descriptions of the side, and "统计" (or Enter in the box), which opens its
// page in the detail window.
class KeywordTab : public StatisticsTab {
    Q_OBJECT
  public:
    KeywordTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs,
               QWidget* parent = nullptr);

    // Offers the most used descriptions of the side again, keeping the text
    // in the box when there is one.
    void refresh();
    // "统计": the keyword's page in the detail window.
    void showKeywordReport(const std::string& keyword, bool expense);

  private:
    // The side picks the title and the most used descriptions to offer; the
    // first is chosen.
    void offerKeywords();

    QRadioButton* expense_ = nullptr;
    QLabel* title_ = nullptr;
    QComboBox* keyword_ = nullptr;
};

}  // namespace pennywren
