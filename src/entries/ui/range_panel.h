#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

class QComboBox;

namespace pennywren {

class DateBox;

// The panel that floats over the entry list and picks a one-off view: one
// month from the drop-down, or a range of days. It takes the focus when it
// opens; Enter in the month list shows the month, in a date box the range;
// Escape closes it.
class RangePanel : public QWidget {
    Q_OBJECT
  public:
    explicit RangePanel(QWidget* parent = nullptr);

    // Shows the panel with the focus in the month list.
    void open();
    // The month keys with Entries, newest first; the first is selected.
    void setMonthKeys(const std::vector<std::string>& keys);
    void setRange(const DateTime& from, const DateTime& to);
    QString chosenMonth() const;
    // The days the boxes read as; none when one cannot be read.
    std::optional<DateTime> rangeStart() const;
    std::optional<DateTime> rangeEnd() const;
    void focusRangeEnd();
    // When a date box cannot be read: gives it the focus and says why; else empty.
    QString refuseUnreadableDate();
    // The spinner: up selects the month before the current item, down the one after.
    void stepMonth(int step);

  signals:
    void monthChosen();
    void rangeChosen();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void closePanel();

    QComboBox* months_;
    DateBox* start_;
    DateBox* end_;
};

}  // namespace pennywren
