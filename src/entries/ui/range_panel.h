#pragma once

#include <QFrame>
#include <string>
#include <vector>

#include "platform/date_time.h"

class QComboBox;
class QDateEdit;

namespace pennywren {

// The panel that floats over the entry list and picks a one-off view: one
// month from the drop-down, or a range of days.
class RangePanel : public QFrame {
    Q_OBJECT
  public:
    explicit RangePanel(QWidget* parent = nullptr);

    // The month keys with Entries, newest first; the first is selected.
    void setMonthKeys(const std::vector<std::string>& keys);
    void setRange(const DateTime& from, const DateTime& to);
    QString chosenMonth() const;
    DateTime rangeStart() const;
    DateTime rangeEnd() const;
    void focusRangeEnd();
    // The spinner: up selects the month before the current item, down the one after.
    void stepMonth(int step);

  signals:
    void monthChosen();
    void rangeChosen();

  private:
    QComboBox* months_;
    QDateEdit* start_;
    QDateEdit* end_;
};

}  // namespace pennywren
