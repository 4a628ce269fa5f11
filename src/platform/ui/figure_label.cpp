/*
 * Keeps what a screen reader hears in step with a shown figure. FigureLabel takes Tab focus and
 * draws the style's focus frame, and the free functions set text and accessible name together,
 * plus tooltip and description for cut figures.
 */
#include "platform/ui/figure_label.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace pennywren {

FigureLabel::FigureLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::TabFocus);
    setTextFormat(Qt::PlainText);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void showFigure(QLabel* label, const QString& what, const QString& figure) {
    label->setText(figure);
    label->setAccessibleName(figure.isEmpty() ? what : what + QLatin1Char(' ') + figure);
}

void showCutFigure(QLabel* label, const QString& what, const QString& shown, const QString& exact) {
    label->setText(shown);
    label->setAccessibleName(what + QLatin1Char(' ') + exact);
    const bool cut = shown != exact;
    // Both are cleared when nothing is cut, so a reused label keeps no stale texts; shown 944 with
    // exact 944.8 sets both.
    label->setToolTip(cut ? QStringLiteral("精确金额: %1").arg(exact) : QString());
    // Heard after the exact name: what the eye sees, not the tooltip again.
    label->setAccessibleDescription(cut ? QStringLiteral("显示为 %1").arg(shown) : QString());
}

}  // namespace pennywren
