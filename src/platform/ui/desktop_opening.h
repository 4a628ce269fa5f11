#pragma once

#include <QString>
#include <functional>

class QObject;

namespace pennywren {

// Opens a file in the desktop's program for its kind (browser, text editor).
// `failed` runs when no program takes it: none is set up, or the one started
// ends at once with a failure, as a browser that refuses to run as root does.
// It is dropped when `context` is gone by then.
void openInDesktop(const QString& file, QObject* context, std::function<void()> failed);

}  // namespace pennywren
