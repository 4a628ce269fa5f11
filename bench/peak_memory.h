#pragma once

#include <fstream>
#include <string>

namespace pennywren::bench {

// Peak resident memory of this process so far, in MiB; -1 when unknown.
inline long peakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

}  // namespace pennywren::bench
