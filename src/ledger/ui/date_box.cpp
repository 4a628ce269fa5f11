/*
 * Shows and reads a date, or a date and time, in a line edit. All edits funnel through
 * textChanged: each change recolours the box and, when the text reads as a date, stores it in
 * shown_ and emits dateTimeChanged. shown_ is both the last readable value and the source of the
 * time of day when only a date is typed. Keys, the calendar and setDateTime all write text through
 * setDateTime, so they reach that same path.
 */
#include "ledger/ui/date_box.h"

#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include "ledger/typed_values.h"
#include "platform/ui/artwork.h"

namespace pennywren {

namespace {

// Base colour of the box while its text cannot be read as a date.
const QColor kUnreadable(255, 226, 226);

// Draws a 16×16 calendar picture: an outlined page with a filled top band and three dots, for the
// trailing action.
QIcon calendarIcon() {
    QPixmap picture = artwork::canvas(16, 16);
    QPainter painter(&picture);
    painter.setPen(artwork::kBlue);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 3, 13, 11);
    painter.fillRect(1, 3, 14, 4, artwork::kBlue);
    for (int x : {4, 8, 12}) painter.drawPoint(x, 10);
    return QIcon(picture);
}

QDate qtDate(const DateTime& t) { return QDate(t.year, t.month, t.day); }

// The Second form names a time in its example; both end with the same key help.
QString hint(DateBox::Precision precision) {
    return precision == DateBox::Precision::Second
               ? QStringLiteral(
                     "可写成 2026-09-03 10:15、2026/9/3 或 20260903; "
                     "上下键换一天, Alt+下箭头打开日历")
               : QStringLiteral(
                     "可写成 2026-09-03、2026/9/3 或 20260903; "
                     "上下键换一天, Alt+下箭头打开日历");
}

}  // namespace

// The calendar action sits inside the box at its trailing edge, so clicking it and Alt+Down reach
// the same popup.
DateBox::DateBox(Precision precision, QWidget* parent) : QLineEdit(parent), precision_(precision) {
    auto* calendar = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    calendar->setText(QStringLiteral("日历"));
    connect(calendar, &QAction::triggered, this, &DateBox::openCalendar);
    setAccessibleDescription(hint(precision_));
    setToolTip(hint(precision_));
    // Unreadable text leaves shown_ at the last readable value and emits nothing, so listeners
    // only ever see readable dates.
    connect(this, &QLineEdit::textChanged, this, [this] {
        showReading();
        if (const auto read = dateTime()) {
            shown_ = *read;
            emit dateTimeChanged();
        }
    });
    // What was read is shown in the box's own form, so the user sees it.
    connect(this, &QLineEdit::editingFinished, this, &DateBox::tidy);
    // Fills the box from the default shown_; the setText inside it runs the textChanged handler
    // above, so the box starts readable.
    setDateTime(shown_);
}

// Year padded to four digits, the rest to two: 2026-9-3 10:15:00 gives "2026-09-03" for Day and
// "2026-09-03 10:15:00" for Second.
QString DateBox::textOf(const DateTime& when) const {
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(when.year, 4, 10, QLatin1Char('0'))
                       .arg(when.month, 2, 10, QLatin1Char('0'))
                       .arg(when.day, 2, 10, QLatin1Char('0'));
    if (precision_ == Precision::Second) {
        text += QStringLiteral(" %1:%2:%3")
                    .arg(when.hour, 2, 10, QLatin1Char('0'))
                    .arg(when.minute, 2, 10, QLatin1Char('0'))
                    .arg(when.second, 2, 10, QLatin1Char('0'));
    }
    return text;
}

void DateBox::setDateTime(const DateTime& when) {
    // In Day precision the time is dropped here, so shown_ never carries a time of day that
    // dateTime would hide.
    shown_ = precision_ == Precision::Day ? dateOnly(when) : when;
    setText(textOf(shown_));
}

// With Second precision and shown_ at 2026-09-03 10:15:00, typing "2026/9/4" reads as 2026-09-04
// 10:15:00; a typed time is used as typed.
std::optional<DateTime> DateBox::dateTime() const {
    const auto typed = readTypedDate(text().toStdString());
    if (!typed) return std::nullopt;
    DateTime when = typed->when;
    if (precision_ == Precision::Day) return dateOnly(when);
    if (!typed->hasTime) {
        when.hour = shown_.hour;
        when.minute = shown_.minute;
        when.second = shown_.second;
    }
    return when;
}

// The description and tooltip change only when readability flips, so a screen reader is told once,
// not on every keystroke.
void DateBox::showReading() {
    const bool readable = isReadable();
    QPalette colours = palette();
    colours.setColor(QPalette::Base, readable ? QPalette().color(QPalette::Base) : kUnreadable);
    setPalette(colours);
    const QString description =
        readable ? hint(precision_) : QStringLiteral("看不懂这个日期. ") + hint(precision_);
    if (description == accessibleDescription()) return;
    setAccessibleDescription(description);
    setToolTip(description);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

// Begins with the box's accessible name, so each labelled box names itself in the message.
QString DateBox::unreadableMessage() const {
    return accessibleName() + QStringLiteral("看不懂, 请写成 2026-09-03 这样的日期。");
}

// Unreadable text is left as typed for the user to correct; the setText here reads back to the
// same value.
void DateBox::tidy() {
    if (const auto read = dateTime(); read && text() != textOf(*read)) setText(textOf(*read));
}

// Steps from what the text reads as, or from the last readable date when it reads as nothing;
// months are added before days.
void DateBox::step(int days, int months) {
    const DateTime from = dateTime().value_or(shown_);
    setDateTime(addDays(addMonths(from, months), days));
    // Selected so the next typed digits replace the stepped date.
    selectAll();
}

void DateBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Typed digits replace the whole date, never land in one part of it.
    if (event->reason() != Qt::MouseFocusReason && selectedText() != text()) selectAll();
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_Down:
            // Alt+Down opens the calendar instead of stepping a day.
            if (alt) return openCalendar();
            return step(1, 0);
        case Qt::Key_Up:
            return step(-1, 0);
        case Qt::Key_PageDown:
            return step(0, 1);
        case Qt::Key_PageUp:
            return step(0, -1);
        case Qt::Key_F4:
            return openCalendar();
        default:
            // Every other key edits the text as usual.
            QLineEdit::keyPressEvent(event);
    }
}

// Built once and kept in calendar_; the menu is the box's child and the picker the menu's, so both
// go with the box.
QMenu* DateBox::calendarMenu() {
    if (calendar_) return calendar_;
    calendar_ = new QMenu(this);
    calendar_->setObjectName("calendarMenu");
    auto* picker = new QCalendarWidget(calendar_);
    picker->setObjectName("calendar");
    picker->setAccessibleName(QStringLiteral("日历"));
    picker->setGridVisible(true);
    auto* holder = new QWidgetAction(calendar_);
    holder->setDefaultWidget(picker);
    calendar_->addAction(holder);
    // Only the day changes; the time of day the box reads as, or held last, is kept.
    connect(picker, &QCalendarWidget::activated, this, [this](const QDate& day) {
        DateTime when = dateTime().value_or(shown_);
        when.year = day.year();
        when.month = day.month();
        when.day = day.day();
        setDateTime(when);
        calendar_->close();
        setFocus();
        selectAll();
    });
    // Forwarding single clicks makes one click pick a day, as a double click or Enter does.
    connect(picker, &QCalendarWidget::clicked, picker, &QCalendarWidget::activated);
    // Each time the menu opens, the picker is set to the current reading, so it never shows a
    // stale day.
    connect(calendar_, &QMenu::aboutToShow, picker, [this, picker] {
        picker->setSelectedDate(qtDate(dateTime().value_or(shown_)));
        picker->setFocus();
    });
    return calendar_;
}

// Pops up just under the box's bottom-left corner.
void DateBox::openCalendar() { calendarMenu()->popup(mapToGlobal(rect().bottomLeft())); }

}  // namespace pennywren
