#pragma once

#include "web/web_windows.h"

namespace pennywren {

// The web windows themselves, for the module and for programs that link them.
WebWindows& builtWebWindows();

}  // namespace pennywren
