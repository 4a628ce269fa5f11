#pragma once

#include <QLineEdit>
#include <optional>

#include "platform/date_time.h"

class QMenu;

namespace pennywren {

// A box for a date, or a date and a time, that takes the date as people type
// or paste it ("2026-09-03 10:15", "2026/9/3", "20260903"), shows it as
// "2026-09-03 10:15:00", and marks what it cannot read. It is one text to
// the keyboard and to a screen reader: entering it chooses all of it, one Tab
// leaves it. Up and Down move a day, Page Up and Page Down a month, Alt+Down
// (or the calendar button inside it) opens a calendar.
class DateBox : public QLineEdit {
    Q_OBJECT
  public:
    enum class Precision { Day, Second };
    explicit DateBox(Precision precision, QWidget* parent = nullptr);

    void setDateTime(const DateTime& when);
    // What the box reads as: the typed date with its time, or with the time
    // the box held before when none was typed; none when it cannot be read.
    std::optional<DateTime> dateTime() const;
    // The last date the box could read, whatever it holds now.
    DateTime lastReadable() const { return shown_; }
    bool isReadable() const { return dateTime().has_value(); }
    // What to tell when a day the box cannot read is refused, by its name:
    // "开始日期看不懂, 请写成 2026-09-03 这样的日期。"
    QString unreadableMessage() const;
    // The calendar that Alt+Down opens, built when first asked for.
    QMenu* calendarMenu();

  signals:
    // The date the box reads as changed, by typing, a key or the calendar.
    void dateTimeChanged();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString textOf(const DateTime& when) const;
    void step(int days, int months);
    void showReading();
    void tidy();
    void openCalendar();

    const Precision precision_;
    DateTime shown_;  // the last date the box read, with its time of day
    QMenu* calendar_ = nullptr;
};

}  // namespace pennywren
