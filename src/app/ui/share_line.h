#pragma once

class QLabel;
class QWidget;

namespace pennywren {

class ShareWatch;

// The main window's sharing line: what the watch says (the number of
// computers, the last merge, a problem in red), hidden while the ledger is
// not shared. Its text is what assistive tools read.
QLabel* buildShareLine(QWidget* window, ShareWatch* watch);

}  // namespace pennywren
