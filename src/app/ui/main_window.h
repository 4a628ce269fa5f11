#pragma once

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/update_check.h"
#include "ledger/current_ledger.h"
#include "reports/known_choices.h"
#include "reports/list_export.h"

class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QToolButton;

namespace pennywren {

class ChildProfileWindow;
class ChildSetupWindow;
class NotepadWindow;
class Clock;
class DiaryWindow;
class OptionsWindow;
class Dialogs;
enum class ListView : int;
class EntryEditorWindow;
struct EditorContents;
struct EntryTarget;
class EntryListModel;
class EntryListView;
class ModePanel;
class RangePanel;
class RecycleBinWindow;
class StatisticsWindow;
class SummaryPanel;
struct ProgramState;

// The program's home: the entry list with its views and totals, the side
// panel (summary or navigation), the quick and table menus and the tray icon.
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
    void showChosenMonth();
    void showDateRange();
    // Shows the range panel after the access check.
    void openRangePanel();
    void togglePanels();
    // Re-applies the remembered list mode, side panel and window state, and
    // writes the report pictures (off the GUI thread).
    void restoreAppearance();
    // Gives the window the state remembered in "位置" and shows it.
    void returnFromTray();
    void openCatalogue();
    // Opens the entry editor to add an Entry, or to change the selected one;
    // the editor keeps that target whatever the list does afterwards.
    void openEntryEditor(bool adding);
    void deleteSelected();
    // Ctrl+Z and Ctrl+Y: the latest action on the Entries taken back or done again.
    void undoOrRedo(bool undo);
    // "以网页形式显示" / "以文本形式显示": the list as shown, after the access check,
    // written and opened in the desktop's browser or text editor.
    void exportList(bool asWebPage);
    // "导出为CSV文件...": the entries of the list's view, or of the whole ledger.
    void exportEntriesAsCsv(bool wholeLedger);
    // "从CSV文件导入...": reads the file, shows what it holds, adds it on confirmation.
    void importEntriesFromCsv();
    // "私密记事本", after the access check and the notepad's own password.
    void openNotepad();
    // The statistics window, after the access check; opening again raises it.
    void openStatistics();
    // "宝宝信息": after the access check, the child's statistics once a birth
    // is known, else the setup window.
    void openChildInfo();
    // "设置您宝宝的信息", after the access check; opening again raises it.
    void openChildSetup();
    // The diary shared by all ledgers, after the access check.
    void openDiary();
    // The day's update check, fetched off the GUI thread; every failure means
    // "nothing new", silently.
    void startUpdateCheck();
    // "检查更新": the same asked for, saying what it found.
    void checkForUpdateNow();
    // Offers the fetched update (asks unless it must); true when the updater
    // was started and the program is to end.
    bool offerUpdate(bool manual, bool mustUpdate);
    // The announcement clicked: an update notice checks, any other opens its page.
    void onAnnouncementClick();
    // "软件选项"; opening again raises it.
    void openOptions();
    // "回收站": the deleted entries, after the access check.
    void openRecycleBin();
    // "恢复备份...": a backup restored as a new ledger, which may become current.
    void openRestoreBackup();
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
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Fetches the update text off the GUI thread; the handler runs on it.
    void fetchUpdate(std::function<void(const Result<UpdateInfo>&)> handle);
    void showAnnouncement();
    void endForUpdate();
    void buildBanner();
    void buildSidePanels();
    void buildListArea();
    void buildMenus();
    void registerAnchors();
    QSize minimumLayoutSize() const;
    ListTable shownList() const;
    // Closes the ledger and says so if the check for damage started when it
    // opened finds any.
    void watchIntegrity();
    void showNoLedger();
    void refreshSummary();
    // The table menu's undo and redo items name what they would do.
    void refreshUndoActions();
    void showOneOffListing(ListView view);
    // The editor on its target, with a kept draft in its boxes when given;
    // false when it could not open (the user was told why).
    bool openEditorOn(const EntryTarget& target, const EditorContents* draft);
    std::string draftsPath() const;
    // Offers back what the windows held when the program was last ended without asking.
    void offerDrafts();
    void applyWindowState(int state);
    int windowStateNumber() const;

    ProgramState& state_;
    Dialogs& dialogs_;
    const Clock& clock_;

    QWidget* banner_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QToolButton* childInfoLink_ = nullptr;
    QToolButton* announcement_ = nullptr;
    QToolButton* togglePanelsLink_ = nullptr;
    QToolButton* quickMenuLink_ = nullptr;
    QLabel* stripeLabel_ = nullptr;
    SummaryPanel* summaryPanel_ = nullptr;
    QWidget* navigationPanel_ = nullptr;
    EntryListModel* model_ = nullptr;
    EntryListView* list_ = nullptr;
    RangePanel* rangePanel_ = nullptr;
    ModePanel* modePanel_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QMenu* quickMenu_ = nullptr;
    QMenu* tableMenu_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QPointer<EntryEditorWindow> editor_;
    QPointer<StatisticsWindow> statistics_;
    QPointer<RecycleBinWindow> recycleBin_;
    QPointer<ChildSetupWindow> childSetup_;
    QPointer<ChildProfileWindow> childProfile_;
    QPointer<NotepadWindow> notepad_;  // it alone holds the key of the notepad's text
    QPointer<DiaryWindow> diary_;
    QPointer<OptionsWindow> options_;
    KnownChoices knownChoices_;
    CurrentLedger::Subscription choicesSubscription_;
    QFuture<Status> reportImages_;  // the report pictures being written
    UpdateInfo update_;             // what the last update check fetched
    QTimer profileTimer_;
    QTimer endTimer_;
    std::string overview_;
    bool ended_ = false;
    bool endingWithoutAsking_ = false;
    bool asking_ = false;  // the close asks about unsaved input now
    int integrityWatch_ = 0;
};

}  // namespace pennywren
