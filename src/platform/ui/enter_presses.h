#pragma once

class QWidget;

namespace pennywren {

// Outside a dialog, Qt's buttons answer Space only. Makes Enter press the
// focused push or tool button among the window's children too, as users of
// every other window expect.
void pressFocusedButtonsOnEnter(QWidget* window);

}  // namespace pennywren
