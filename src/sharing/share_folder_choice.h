#pragma once

#include <string>

#include "platform/status.h"

namespace pennywren {

// The share a folder chosen to join names: the folder itself when it is a
// share ("Pennywren-<id>", or holding a share's description), else the one
// "Pennywren-<id>" folder inside it. NotFound when it holds none; Refused
// when it holds several, which the user then chooses among.
Result<std::string> shareFolderChosen(std::string chosen);

}  // namespace pennywren
