#pragma once

#include <optional>
#include <string>

#include "reports/keyword_report.h"
#include "reports/ui/statistics_tab.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace pennywren {

// "按关键词统计": a keyword, typed or chosen among the pieces of the most used
// descriptions of the side, and "统计" (or Enter in the box), which opens its
// page in the detail window and shows its total and rows in the tab, where
// Tab reaches them.
class KeywordTab : public StatisticsTab {
    Q_OBJECT
  public:
    KeywordTab(CurrentLedger& ledger, std::string htmlFolder, Dialogs& dialogs,
               QWidget* parent = nullptr);

    // Offers the most used descriptions of the side again, keeping the text
    // in the box when there is one, and counts the keyword shown again.
    void refresh();
    // "统计": the keyword's page in the detail window, its figures in the tab.
    void showKeywordReport(const std::string& keyword, bool expense);

  private:
    // The side picks the title and the most used descriptions to offer; the
    // first is chosen.
    void offerKeywords();
    // Counts the keyword and shows its total and rows; nothing, after saying
    // why, when it could not.
    std::optional<KeywordReport> countKeyword(const std::string& keyword, bool expense);

    QRadioButton* expense_ = nullptr;
    QLabel* title_ = nullptr;
    QComboBox* keyword_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QTableWidget* rows_ = nullptr;
    // The keyword and side whose figures are shown.
    std::optional<std::pair<std::string, bool>> shown_;
};

}  // namespace pennywren
