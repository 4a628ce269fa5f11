#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ledger/current_ledger.h"
#include "reports/known_choices.h"

namespace pennywren {

class Clock;
class Dialogs;

// The windows that show web pages: the statistics and the diary. Qt WebEngine
// is large (linking it would cost every start about a third of a second and
// 85 MiB), so they live in a module that is loaded the first time one opens.
class WebWindows {
  public:
    // "统计报表", built and shown maximised, on the ledger current now.
    virtual QWidget* openStatistics(CurrentLedger& ledger, const std::string& htmlFolder,
                                    KnownChoices& choices, Dialogs& dialogs, const Clock& clock,
                                    QWidget* parent) = 0;
    // "宝宝日记本" on the diary file, whose bin first loses the notes deleted
    // more than `binKeepDays` days ago; null, after telling why, when the file
    // cannot be used. `pageShown` runs each time its page has loaded.
    virtual QWidget* openDiary(const std::string& diaryPath, const std::string& pageFolder,
                               int binKeepDays, Dialogs& dialogs, const Clock& clock,
                               QWidget* parent, std::function<void()> pageShown) = 0;
    // Opens, on a diary window openDiary made, the window for a note (0: a
    // new one) holding a draft kept from an earlier run.
    virtual void openDiaryDraft(QWidget* diary, long long noteId, const QString& text) = 0;

  protected:
    ~WebWindows() = default;
};

// The name of the function a web window module exports.
inline constexpr const char* kWebWindowsEntry = "pennywrenWebWindows";
using WebWindowsEntry = WebWindows* (*)();

// The web windows: those built into this program when it has them (the
// tests), else those of the module "pennywren-web.so" beside the program or
// where it is installed ("../lib/<multiarch>/pennywren/"). Null, with `error`
// set, when there is none to load.
WebWindows* webWindows(std::string& error);
// Loads the module at the path (once); null with `error` set when it fails.
WebWindows* loadWebWindows(const QString& modulePath, std::string& error);
// Makes the given windows the ones webWindows() returns.
void useBuiltInWebWindows(WebWindows* windows);

}  // namespace pennywren
