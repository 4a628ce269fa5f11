#pragma once

#include <initializer_list>

class QLayout;
class QWidget;

namespace pennywren {

// A row holding the buttons at its right end, in the given order.
QLayout* rightAlignedButtons(std::initializer_list<QWidget*> buttons);

}  // namespace pennywren
