#pragma once

#include <sodium.h>

namespace pennywren {

// Whether libsodium could be set up; it is, once, on the first call.
inline bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace pennywren
