#pragma once

namespace pennywren {

class MainWindow;

// Runs the event loop until the main window has closed, whatever other windows
// are still open, and returns the program's exit status. SIGTERM and SIGINT
// close the main window the normal way, so its exit steps run.
int runUntilMainWindowCloses(MainWindow& window);

}  // namespace pennywren
