/*
 * Builds a horizontal layout whose leading stretch pushes the given buttons, in order, to its
 * right end.
 */
#include "platform/ui/button_row.h"

#include <QHBoxLayout>

namespace pennywren {

QLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

}  // namespace pennywren
