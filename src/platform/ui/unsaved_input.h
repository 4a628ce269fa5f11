#pragma once

#include <vector>

#include "platform/drafts.h"

class QWidget;

namespace pennywren {

// A window that can hold what the user typed and has not saved. The program
// does not end over it without asking; an end nobody can be asked about (the
// session's) keeps the input as a draft for the next start.
class UnsavedInput {
  public:
    virtual bool holdsUnsavedInput() const = 0;
    // Saves as the window's own OK button would; false, after saying why,
    // when that was refused or failed.
    virtual bool saveInput() = 0;
    virtual Draft inputDraft() const = 0;

  protected:
    ~UnsavedInput() = default;
};

struct WindowWithInput {
    QWidget* window;
    UnsavedInput* input;
};

// The open windows that hold unsaved input.
std::vector<WindowWithInput> windowsWithUnsavedInput();

}  // namespace pennywren
