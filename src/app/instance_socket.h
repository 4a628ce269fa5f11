#pragma once

#include <string>

#include "app/data_places.h"
#include "platform/status.h"

namespace pennywren {

// The folder for the socket through which a second start hands over to the
// running program: $XDG_RUNTIME_DIR when it is the user's own folder that no
// one else may enter, else "<temporary folder>/pennywren-<uid>", made with
// mode 0700 when missing. Fails, saying so, when that name is taken by another
// user or open to others: a socket found there could be anyone's.
Result<std::string> privateRuntimeFolder(const Environment& env);

// Whether the process at the other end of the connected local socket runs as
// this program's user.
bool peerIsThisUser(int socketDescriptor);

}  // namespace pennywren
