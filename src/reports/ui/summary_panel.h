#pragma once

#include <QWidget>
#include <array>

#include "reports/summary.h"

class QLabel;

namespace pennywren {

// The narrow panel beside the entry list: three months and two years with
// their totals; the months carry tooltips with averages. Tab stops on every
// figure, which a screen reader hears with its period and its exact value.
class SummaryPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SummaryPanel(QWidget* parent = nullptr);

    void showSummary(const Summary& summary);
    // Shows the ledger's summary as of `now`.
    Status showFor(LedgerCursor& cursor, const DateTime& now);
    // After a change of these months: shown again when it shows one of them
    // or the months holding Entries changed; true when it was.
    Result<bool> follow(LedgerCursor& cursor, const std::set<std::string>& months,
                        const DateTime& now);
    const Summary& shown() const { return shown_; }

  signals:
    // The picture under the blocks was clicked.
    void overviewRequested();

  private:
    struct Block {
        QLabel* heading;
        QLabel* expense;
        QLabel* income;
        QLabel* balance;
        QLabel* marker;  // months only
    };
    Block addBlock(const QString& name, int top, bool withMarker);
    template <typename Period>
    static void showBlock(Block& block, const Period& period);

    std::array<Block, 3> months_;
    std::array<Block, 2> years_;
    Summary shown_;
};

}  // namespace pennywren
