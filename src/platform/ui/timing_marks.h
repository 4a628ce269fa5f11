#pragma once

class QWidget;

namespace pennywren {

// Marks for measuring the program from outside (bench/end_to_end.sh): when the
// environment holds PENNYWREN_TIMING, moments and click targets go to stderr
// as "pennywren-timing <what> <ms since the epoch>" and
// "pennywren-target <what> <x> <y>". Otherwise nothing is printed.
bool timingWanted();
void printTimingMark(const char* what);
void printClickTarget(const char* what, const QWidget* widget);

}  // namespace pennywren
