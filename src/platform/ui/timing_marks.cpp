/*
 * Writes timing and click-target lines to stderr only when PENNYWREN_TIMING is set, for a script
 * outside the program to read.
 */
#include "platform/ui/timing_marks.h"

#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace pennywren {

bool timingWanted() {
    // Read once, on the first call; setting the variable later has no effect.
    static const bool wanted = std::getenv("PENNYWREN_TIMING") != nullptr;
    return wanted;
}

void printTimingMark(const char* what) {
    if (!timingWanted()) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "pennywren-timing %s %lld\n", what,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    // Flushed at once so the reading script sees each mark as it happens.
    std::fflush(stderr);
}

void printClickTarget(const char* what, const QWidget* widget) {
    if (!timingWanted()) return;
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    std::fprintf(stderr, "pennywren-target %s %d %d\n", what, centre.x(), centre.y());
    std::fflush(stderr);
}

}  // namespace pennywren
