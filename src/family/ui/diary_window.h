#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "family/diary.h"

class QLabel;

namespace pennywren {

class Clock;
class Dialogs;
class DiaryNoteWindow;
class PageView;

// "宝宝日记本": every note of the diary as one page, newest first, with links
// to change or delete a note. The diary is shared by all ledgers, so the
// window stays open across ledger switches.
class DiaryWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Opens the diary file (writing an empty one when there is none) and the
    // window; nothing, after saying why, when the file cannot be used.
    // Notes deleted more than `binKeepDays` days ago leave the diary's bin first.
    static DiaryWindow* open(const std::string& diaryPath, const std::string& pageFolder,
                             int binKeepDays, Dialogs& dialogs, const Clock& clock,
                             QWidget* parent);

    // Builds the page afresh off the GUI thread and shows it; a request while
    // one runs is served once it ends.
    void rebuildPage();
    void addNote();
    // The window that adds a note (id 0) or changes one.
    DiaryNoteWindow* openNoteWindow(long long noteId);
    // "日记回收站": deleted notes, to bring back.
    void openBin();
    PageView* view() const { return view_; }

  signals:
    // A rebuilt page was put into the view.
    void pageShown();

  private:
    DiaryWindow(std::unique_ptr<Diary> diary, std::string pageFolder, Dialogs& dialogs,
                const Clock& clock, QWidget* parent);
    void askToDelete(long long noteId);

    std::unique_ptr<Diary> diary_;
    const std::string pageFolder_;
    Dialogs& dialogs_;
    const Clock& clock_;
    PageView* view_;
    QLabel* count_;
    bool rebuilding_ = false;
    bool rebuildAgain_ = false;
};

}  // namespace pennywren
