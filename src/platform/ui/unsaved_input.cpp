/*
 * Gathers the visible top-level windows whose class also implements UnsavedInput and that report
 * unsaved input, pairing each widget with that interface.
 */
#include "platform/ui/unsaved_input.h"

#include <QApplication>
#include <QWidget>

namespace pennywren {

std::vector<WindowWithInput> windowsWithUnsavedInput() {
    std::vector<WindowWithInput> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* input = dynamic_cast<UnsavedInput*>(window);
        if (input && window->isVisible() && input->holdsUnsavedInput()) {
            found.push_back({window, input});
        }
    }
    return found;
}

}  // namespace pennywren
