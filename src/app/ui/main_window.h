#pragma once

#include <QFuture>
#include <QWidget>
#include <string>

#include "app/ui/main_banner.h"
#include "app/ui/main_menus.h"
#include "entries/entry_editing.h"
#include "entries/entry_listing.h"
#include "entries/entry_undo.h"
#include "ledger/current_ledger.h"
#include "reports/ui/list_exports.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace pennywren {

class ChildSetupOffer;
class Clock;
class Dialogs;
class EntryListModel;
class EntryListView;
class LedgerSwitching;
class ModePanel;
class ProgramEnding;
class ProgramWindows;
class RangePanel;
class ShareWatch;
class SummaryPanel;
class TrayHiding;
class UpdateOffer;
struct ProgramState;

// The program's home: the entry list with its views and totals, the side
// panel (summary or navigation), the quick and table menus and the tray icon.
// It lists, follows the changes every window makes, and wires the rest.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock,
               QWidget* parent = nullptr);

    // The start-up sequence: open the current ledger (saying which file fails),
    // caption the window, restore the appearance and list the entries.
    void startUp();
    void updateTitle();
    // Whether the current ledger may be shown; asks for its password when needed.
    bool checkAccess();

    // Lists the remembered view after the access check.
    void showEntries();
    void togglePanels();
    // Gives the window the state remembered in "位置" and shows it.
    void returnFromTray();
    // Moves the chosen Entries of the listed ledger to its bin.
    void deleteSelected();
    // The end timer: a second later, ends the program as endWithoutAsking does.
    void startEndTimer();
    // Ends the program without asking anything (the session ends it, or an
    // update takes over): unsaved input in the windows is kept as drafts that
    // the next start offers back.
    void endWithoutAsking();

  signals:
    // The window closed for good: every other window is closed and the exit
    // steps ran, once, however the program was asked to end.
    void programEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildBanner();
    void buildListArea();
    void buildMenus();
    void registerAnchors();
    void orderTabStops();
    // The line above the list that names a one-off view; hidden for the others.
    void showViewLine();
    QSize minimumLayoutSize() const;
    void showOneOffListing(ListView view);
    void showListing(EntryListing listing);
    // A committed change of the listed ledger: its rows, totals and summary follow.
    void followChanges(const EntryChanges& changes);
    void openRangePanel();
    void showDateRange();
    void refreshSummary();
    // The table menu's undo and redo items name what they would do.
    void refreshUndoActions();
    void openEntryEditor(EditorPurpose purpose);
    void undo();
    void redo();
    void showUndoOutcome(const Result<UndoOutcome>& outcome);
    void showListAsPage(ListPageKind kind);
    void exportListAsCsv(CsvScope scope);
    void importEntriesFromCsv();
    // Lists the ledger that became current, or says that none is open.
    void showSwitchedLedger();
    // Writes the report pictures (off the GUI thread) and re-applies the
    // remembered list mode, side panel and window state.
    void restoreAppearance();
    void showNoLedger();

    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;

    MainBanner banner_;
    SummaryPanel* summaryPanel_ = nullptr;
    QWidget* navigationPanel_ = nullptr;
    EntryListModel* model_ = nullptr;
    EntryListView* list_ = nullptr;
    RangePanel* rangePanel_ = nullptr;
    ModePanel* modePanel_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QMenu* quickMenu_ = nullptr;
    TableMenu tableMenu_;
    TrayHiding* tray_ = nullptr;
    ProgramWindows* windows_ = nullptr;
    UpdateOffer* updates_ = nullptr;
    LedgerSwitching* switching_ = nullptr;
    ShareWatch* sharing_ = nullptr;
    QWidget* shareLine_ = nullptr;
    QLabel* viewLine_ = nullptr;
    ProgramEnding* ending_ = nullptr;
    std::string listedPath_;   // the ledger the list shows; its writes go there
    ListFilter listedFilter_;  // what the one-off view shown selects
    CurrentLedger::Subscription changesSubscription_;
    QFuture<Status> reportImages_;  // the report pictures being written
    ChildSetupOffer* setupOffer_ = nullptr;
};

}  // namespace pennywren
