#pragma once

#include <functional>

class QWidget;

namespace pennywren {

class ShareWatch;

// The main window's sharing line: what the watch says (the number of
// computers, the last merge, how many problems, in red when something went
// wrong), hidden while the ledger is not shared. Its label ("shareLine") is
// what assistive tools read; while there are problems a "详情" button beside
// it shows them in full.
QWidget* buildShareLine(QWidget* window, ShareWatch* watch, std::function<void()> showDetails);

}  // namespace pennywren
