/*
 * Implements WebWindows over the concrete statistics and diary windows. builtWebWindows hands out
 * a single function-local static instance, which the module's exported entry returns and programs
 * that link the windows can use directly.
 */
#include "web_module/built_web_windows.h"

#include "family/ui/diary_note_window.h"
#include "family/web/diary_window.h"
#include "reports/web/statistics_window.h"

namespace pennywren {

namespace {

class BuiltWebWindows final : public WebWindows {
  public:
    QWidget* openStatistics(CurrentLedger& ledger, const std::string& htmlFolder,
                            KnownChoices& choices, Dialogs& dialogs, const Clock& clock,
                            QWidget* parent) override {
        auto* statistics =
            new StatisticsWindow(ledger, htmlFolder, choices, dialogs, clock, parent);
        statistics->build();
        statistics->showMaximized();
        return statistics;
    }

    QWidget* openDiary(const std::string& diaryPath, const std::string& pageFolder, int binKeepDays,
                       Dialogs& dialogs, const Clock& clock, QWidget* parent,
                       std::function<void()> pageShown) override {
        DiaryWindow* diary =
            DiaryWindow::open(diaryPath, pageFolder, binKeepDays, dialogs, clock, parent);
        // The diary is the connection's context, so the callback is dropped when the window is
        // destroyed; a null window or an empty function connects nothing.
        if (diary && pageShown) QObject::connect(diary, &DiaryWindow::pageShown, diary, pageShown);
        return diary;
    }

    void openDiaryDraft(QWidget* diary, long long noteId, const QString& text) override {
        // A widget that is not a DiaryWindow fails the cast, and the draft is then ignored.
        if (auto* window = qobject_cast<DiaryWindow*>(diary)) {
            window->openNoteWindow(noteId)->showDraft(text);
        }
    }
};

}  // namespace

WebWindows& builtWebWindows() {
    // Built on the first call and shared by every later one.
    static BuiltWebWindows windows;
    return windows;
}

}  // namespace pennywren
