#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "entries/entry_editing.h"
#include "reports/known_choices.h"

class QWidget;

namespace pennywren {

class ChildProfileWindow;
class ChildSetupWindow;
class Clock;
class Dialogs;
class DiaryWindow;
class EntryEditorWindow;
class NotepadWindow;
class OptionsWindow;
class RecycleBinWindow;
class ShareWatch;
class ShareWindow;
class StatisticsWindow;
struct ProgramState;

// The program's single-instance windows, owned by the main window: each opens
// once, after the access check where it shows the ledger, and is raised when
// asked for again. Each captures the ledger it works on when it opens.
class ProgramWindows : public QObject {
    Q_OBJECT
  public:
    ProgramWindows(ProgramState& state, Dialogs& dialogs, const Clock& clock, ShareWatch& sharing,
                   QWidget* owner, std::function<bool()> checkAccess);

    // The entry editor on its target, with a kept draft in its boxes when
    // given; an editor already open is raised instead of a new one. False
    // when it could not open (the user was told why).
    bool openEditor(const EntryTarget& target, const EditorContents* draft = nullptr);
    // Raises the entry editor when it is open; false when none is.
    bool raiseEditor();
    // "私密记事本", after the notepad's own password.
    void openNotepad();
    void openStatistics();
    // "宝宝信息": the child's statistics once a birth is known, else the setup.
    void openChildInfo();
    void openChildSetup();
    // The diary shared by all ledgers; none when it cannot open.
    DiaryWindow* openDiary();
    void openOptions();
    void openRecycleBin();
    void openContact();
    // "共享帐本": the current ledger's sharing, or joining a shared ledger.
    void openSharing();
    // The sharing window, with its list of problems in focus.
    void openSharingProblems();
    // Offers back what the windows held when the program was last ended
    // without asking; nothing opens once `ending` says the program ends.
    void offerDrafts(const std::function<bool()>& ending);

  signals:
    // The child's profile was saved: the caption names the child.
    void profileSaved();
    // "恢复备份..." in the options.
    void restoreRequested();
    // A shared ledger was joined as a new ledger at the path.
    void sharedLedgerJoined(const QString& path, bool nothingReceived);

  private:
    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;
    ShareWatch& sharing_;
    QWidget* owner_;
    std::function<bool()> checkAccess_;
    KnownChoices knownChoices_;  // the periods the statistics choosers offer
    CurrentLedger::Subscription choicesSubscription_;
    QPointer<EntryEditorWindow> editor_;
    QPointer<StatisticsWindow> statistics_;
    QPointer<RecycleBinWindow> recycleBin_;
    QPointer<ChildSetupWindow> childSetup_;
    QPointer<ChildProfileWindow> childProfile_;
    QPointer<NotepadWindow> notepad_;  // it alone holds the key of the notepad's text
    QPointer<DiaryWindow> diary_;
    QPointer<OptionsWindow> options_;
    QPointer<QWidget> contact_;
    QPointer<ShareWindow> share_;
};

}  // namespace pennywren
