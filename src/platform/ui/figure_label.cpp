#include "platform/ui/figure_label.h"

#include <QLabel>

namespace pennywren {

void showFigure(QLabel* label, const QString& what, const QString& figure) {
    label->setText(figure);
    label->setAccessibleName(figure.isEmpty() ? what : what + QLatin1Char(' ') + figure);
}

}  // namespace pennywren
