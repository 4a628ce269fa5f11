/*
 * Opens each of the program's single-instance windows and keeps a QPointer to it, so that a second
 * request goes through raiseOrOpen to the window already open instead of building another. The
 * access callback given at construction guards most of them: some openers run it before
 * raiseOrOpen, so even raising an open window needs it, while others run it inside the factory, so
 * it only guards a new window. Windows are parented to owner_, except the contact window, which
 * has no parent and deletes itself when closed. Signals from the windows are passed on as this
 * object's own signals, and offerDrafts reuses openEditor and openDiary to reopen kept drafts.
 */
#include "app/ui/program_windows.h"

#include <QCoreApplication>

#include "app/backups.h"
#include "app/data_places.h"
#include "app/program_state.h"
#include "app/ui/contact_window.h"
#include "app/ui/old_format_migration.h"
#include "app/ui/options_window.h"
#include "app/ui/share_window.h"
#include "app/ui/unsaved_work.h"
#include "entries/recycle_bin.h"
#include "entries/ui/entry_editor_window.h"
#include "entries/ui/recycle_bin_window.h"
#include "family/diary.h"
#include "family/notepad.h"
#include "family/ui/child_profile_window.h"
#include "family/ui/child_setup_window.h"
#include "family/ui/diary_note_window.h"
#include "family/ui/diary_window.h"
#include "family/ui/notepad_window.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/raise_or_open.h"
#include "platform/ui/timing_marks.h"
#include "platform/ui/window_placement.h"
#include "reports/ui/statistics_window.h"

namespace pennywren {

// Each ledger switch empties knownChoices_, so a statistics window opened afterwards is not
// offered the previous ledger's periods.
ProgramWindows::ProgramWindows(ProgramState& state, Dialogs& dialogs, const Clock& clock,
                               ShareWatch& sharing, QWidget* owner,
                               std::function<bool()> checkAccess)
    : QObject(owner),
      state_(state),
      dialogs_(dialogs),
      clock_(clock),
      sharing_(sharing),
      owner_(owner),
      checkAccess_(std::move(checkAccess)) {
    // The choosers of the statistics window offer this ledger's periods only.
    choicesSubscription_ = state_.ledger.onSwitch([this] { knownChoices_.clear(); });
}

bool ProgramWindows::openEditor(const EntryTarget& target, const EditorContents* draft) {
    if (editor_ && !editor_->isVisible()) editor_ = nullptr;  // closed, waiting to be deleted
    // The result is true when raiseOrOpen yields a window, whether it raised the open editor or
    // built a new one. A null from EntryEditorWindow::open gives false, which offerDrafts uses to
    // decide whether to retry.
    return raiseOrOpen(editor_, [&] {
               return EntryEditorWindow::open(state_.ledger, state_.settings(), dialogs_, clock_,
                                              target, owner_, draft);
           }) != nullptr;
}

// Unlike openEditor, this never creates anything. Testing visibility treats an editor that has
// closed but is not yet deleted as absent.
bool ProgramWindows::raiseEditor() {
    if (!editor_ || !editor_->isVisible()) return false;
    editor_->raise();
    editor_->activateWindow();
    return true;
}

void ProgramWindows::openNotepad() {
    raiseOrOpen(notepad_, [this]() -> NotepadWindow* {
        // The check sits inside the factory, so raising a notepad that is already open asks
        // neither for access nor for the password again.
        if (!checkAccess_()) return nullptr;
        DialogPrompts prompts(dialogs_, owner_);
        auto key = unlockNotepad(state_.ledger, state_.ledger.path(), prompts);
        // unlockNotepad's result has two layers. An outer failure is an error shown to the user.
        // An empty inner value (checked next) ends quietly, with no window and no message.
        if (!key) {
            dialogs_.showFailure(owner_, key.status().message());
            return nullptr;
        }
        if (!*key) return nullptr;
        // The unlocked key is moved into the window, which from then on holds it.
        auto* notepad = new NotepadWindow(state_.ledger, std::move(**key), state_.settings(),
                                          dialogs_, clock_, owner_);
        showCentredOn(notepad, owner_);
        return notepad;
    });
}

void ProgramWindows::openStatistics() {
    raiseOrOpen(
        statistics_,
        [this]() -> StatisticsWindow* {
            if (!checkAccess_()) return nullptr;
            auto* statistics = new StatisticsWindow(state_.ledger, state_.htmlFolder, knownChoices_,
                                                    dialogs_, clock_, owner_);
            // build must run before findChild, because the child named period6 that is looked up
            // below is only found among the widgets that build creates.
            statistics->periodView()->markPaints("statistics");
            statistics->build();
            statistics->showMaximized();
            printClickTarget("allRecords",
                             statistics->findChild<QWidget*>(QStringLiteral("period6")));
            printClickTarget("periodPage", statistics->periodView());
            return statistics;
        },
        Reshow::Maximized);
}

void ProgramWindows::openChildInfo() {
    // This check runs before raiseOrOpen, so it also guards raising a profile that is already
    // open. An empty birth string sends the user to setup, which checks access again in its own
    // factory.
    if (!checkAccess_()) return;
    if (state_.ledger.profile().birth.empty()) return openChildSetup();
    raiseOrOpen(childProfile_, [this] {
        auto* profile = new ChildProfileWindow(state_.ledger, dialogs_, clock_, owner_);
        connect(profile, &ChildProfileWindow::setupRequested, this,
                &ProgramWindows::openChildSetup);
        showCentredOn(profile, owner_);
        return profile;
    });
}

void ProgramWindows::openChildSetup() {
    raiseOrOpen(childSetup_, [this]() -> ChildSetupWindow* {
        if (!checkAccess_()) return nullptr;
        auto* setup = new ChildSetupWindow(state_.ledger, dialogs_, clock_,
                                           QString::fromStdString(state_.homePageUrl), owner_);
        // After a setup save, an open profile window is refilled before profileSaved is passed on,
        // so both show the saved profile.
        connect(setup, &ChildSetupWindow::profileSaved, this, [this] {
            if (childProfile_) childProfile_->fill();
            emit profileSaved();
        });
        showCentredOn(setup, owner_);
        return setup;
    });
}

DiaryWindow* ProgramWindows::openDiary() {
    // This check comes first, so offerDrafts gets null when access is refused, the same as when
    // the diary fails to open.
    if (!checkAccess_()) return nullptr;
    return raiseOrOpen(
        diary_,
        [this]() -> DiaryWindow* {
            // The path is built from dataFolder and not from the ledger's own path, so the same
            // diary is opened whichever ledger is current.
            const std::string diaryPath = state_.dataFolder + "/" + kDiaryFileName;
            // An old-format diary becomes the program's before it opens.
            if (!OldFormatMigration(state_.ledger, dialogs_, owner_)
                     .migrateDiaryIfOld(diaryPath, backupFolderOf(state_.dataFolder))) {
                // A migration that returns false leaves the diary unopened, and raiseOrOpen keeps
                // no window.
                return nullptr;
            }
            auto* diary =
                DiaryWindow::open(diaryPath, state_.dataFolder + "/",
                                  binKeepDays(state_.settings()), dialogs_, clock_, owner_);
            if (!diary) return nullptr;
            diary->view()->markPaints("diary", "diary-whole");
            diary->showMaximized();
            return diary;
        },
        Reshow::Maximized);
}

void ProgramWindows::openOptions() {
    raiseOrOpen(options_, [this] {
        // The autostart command is made of the path of the running executable and the data root
        // taken from the state.
        const AutostartCommand autostart{QCoreApplication::applicationFilePath().toStdString(),
                                         state_.autostartDataRoot};
        auto* options = new OptionsWindow(
            state_.settings(), state_.autostartEntry, autostart,
            {backupFolderOf(state_.dataFolder), state_.ledgerFolder()}, dialogs_, owner_);
        connect(options, &OptionsWindow::restoreRequested, this, &ProgramWindows::restoreRequested);
        showCentredOn(options, owner_);
        return options;
    });
}

void ProgramWindows::openRecycleBin() {
    if (!checkAccess_()) return;
    raiseOrOpen(recycleBin_, [this] {
        auto* bin = new RecycleBinWindow(state_.ledger, dialogs_, owner_);
        showCentredOn(bin, owner_);
        return bin;
    });
}

void ProgramWindows::openContact() {
    raiseOrOpen(contact_, [this] {
        // It has no parent, and WA_DeleteOnClose deletes it on close, which turns contact_ back to
        // null. The cast gives the factory the plain QWidget type that contact_ holds.
        auto* contact = new ContactWindow(QString::fromStdString(state_.homePageUrl));
        contact->setAttribute(Qt::WA_DeleteOnClose);
        showCentredOn(contact, owner_);
        return static_cast<QWidget*>(contact);
    });
}

void ProgramWindows::openSharing() {
    if (!checkAccess_()) return;
    raiseOrOpen(share_, [this] {
        auto* share = new ShareWindow(state_, sharing_, dialogs_, owner_);
        connect(share, &ShareWindow::joined, this, &ProgramWindows::sharedLedgerJoined);
        showCentredOn(share, owner_);
        return share;
    });
}

void ProgramWindows::openSharingProblems() {
    // openSharing may stop at the access check. showProblems then runs only if a sharing window
    // exists, whether it was just opened or was already open.
    openSharing();
    if (share_) share_->showProblems();
}

void ProgramWindows::offerDrafts(const std::function<bool()>& ending) {
    DraftOpeners open;
    open.openEntry = [this, ending](const EntryDraft& entry) {
        // ending() is asked before each draft, so once the program starts ending no further window
        // opens, even partway through the list.
        if (ending()) return false;
        if (openEditor(entry.target, &entry.contents)) return true;
        // The entry is gone (the user was told): what was typed can still be added.
        return !entry.target.isNew() && openEditor({entry.target.ledgerPath, 0}, &entry.contents);
    };
    open.openDiaryNote = [this, ending](const DiaryDraft& note) {
        if (ending()) return false;
        // The note can only open inside the diary, so a diary that cannot open makes this draft
        // count as not reopened.
        DiaryWindow* diary = openDiary();
        if (!diary) return false;
        diary->openNoteWindow(note.noteId)->showDraft(QString::fromStdString(note.text));
        return true;
    };
    offerKeptDrafts(draftsPathOf(state_.dataFolder), state_.ledger.path(), owner_, dialogs_, open);
}

}  // namespace pennywren
