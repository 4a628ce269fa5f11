/*
 * Builds the program's main window at fixed design positions: banner, side panels, entry list,
 * view radios and buttons. It wires helper objects for sharing, the other windows, ledger
 * switching, updates, the tray and ending the program, and keeps the list in step with the ledger.
 * A listing must pass the access check first. The listed path and filter are remembered, so change
 * notifications, edits, deletes and undo apply to the ledger the rows came from. startUp must run
 * after construction: it migrates and opens the start ledger, restores the appearance and starts
 * the background checks.
 */
#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <iostream>

#include "app/appearance.h"
#include "app/backups.h"
#include "app/exit_steps.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/child_setup_offer.h"
#include "app/ui/ledger_switching.h"
#include "app/ui/main_banner.h"
#include "app/ui/program_ending.h"
#include "app/ui/program_windows.h"
#include "app/ui/share_line.h"
#include "app/ui/share_watch.h"
#include "app/ui/tray_hiding.h"
#include "app/ui/unsaved_work.h"
#include "app/ui/update_offer.h"
#include "app/ui/window_states.h"
#include "entries/entry_undo.h"
#include "entries/list_updates.h"
#include "entries/ui/csv_import_flow.h"
#include "entries/ui/entry_list_model.h"
#include "entries/ui/entry_list_view.h"
#include "entries/ui/range_panel.h"
#include "ledger/date_texts.h"
#include "platform/clock.h"
#include "platform/ui/anchored_layout.h"
#include "platform/ui/artwork.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/enter_presses.h"
#include "platform/ui/timing_marks.h"
#include "platform/ui/window_style.h"
#include "reports/ui/list_exports.h"
#include "reports/ui/summary_panel.h"

namespace pennywren {

namespace {

// All the fixed rectangles below were drawn for this size; anchorControl moves or stretches
// widgets from these positions when the window is resized.
constexpr QSize kDesignSize(890, 591);
constexpr QRect kSidePanel(4, 78, 155, 469);
// Covers x 165 to 881 and y 78 to 500, since QRect's right() and bottom() are inclusive; controls
// placed at bottom()+9 start at y 509.
constexpr QRect kList(165, 78, 717, 423);
constexpr QRect kShareLine(8, 558, 874, 22);  // below the side panel and the buttons
// Only the left, top and height are used; the width comes from the mode panel.
constexpr QRect kViewLine(165, 536, 0, 20);   // under the view radios: the one-off view shown

}  // namespace

MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), clock_(clock) {
    setObjectName("mainWindow");
    setWindowIcon(artwork::programIcon());
    paintBackground(this);
    resize(kDesignSize);
    // Created first because ProgramWindows and the share line both take it.
    sharing_ = new ShareWatch(state_, this);
    connect(sharing_, &ShareWatch::profileTakenIn, this, &MainWindow::updateTitle);
    // ProgramWindows gets checkAccess as a callback, so it can run the same access check and
    // failure message as the list.
    windows_ = new ProgramWindows(state_, dialogs_, clock_, *sharing_, this,
                                  [this] { return checkAccess(); });
    connect(windows_, &ProgramWindows::profileSaved, this, &MainWindow::updateTitle);
    switching_ = new LedgerSwitching(state_, dialogs_, clock_, this);
    connect(windows_, &ProgramWindows::sharedLedgerJoined, switching_,
            &LedgerSwitching::offerJoinedLedger);
    connect(switching_, &LedgerSwitching::ledgerChanged, this, &MainWindow::showSwitchedLedger);
    connect(switching_, &LedgerSwitching::captionChanged, this, &MainWindow::updateTitle);
    connect(windows_, &ProgramWindows::restoreRequested, switching_,
            &LedgerSwitching::openRestoreBackup);
    banner_ = buildMainBanner(this, kDesignSize.width());
    connect(banner_.togglePanels, &QToolButton::clicked, this, &MainWindow::togglePanels);
    updates_ = new UpdateOffer(state_, dialogs_, clock_, this, banner_.announcement);
    // Once the updater has started, the window hides and ProgramEnding is asked to end soon.
    connect(updates_, &UpdateOffer::updaterStarted, this, [this] {
        hide();
        startEndTimer();
    });
    connect(banner_.childInfo, &QToolButton::clicked, windows_, &ProgramWindows::openChildInfo);
    summaryPanel_ = new SummaryPanel(this);
    summaryPanel_->setGeometry(kSidePanel);
    // Hidden until restoreAppearance chooses which of the two side panels to show from the
    // settings.
    summaryPanel_->hide();
    connect(summaryPanel_, &SummaryPanel::overviewRequested, this, [this] {
        dialogs_.showMessage(this, QStringLiteral("统计概况"),
                             QString::fromStdString(summaryPanel_->shown().overview),
                             MessageIcon::Information);
    });
    // The list area comes before the menus, because buildTableMenu puts the Delete action on
    // list_. Both come before anchors, tab order and the minimum size, which use their widgets.
    buildListArea();
    buildMenus();
    registerAnchors();
    orderTabStops();
    pressFocusedButtonsOnEnter(this);
    // Taken after every widget is placed, since minimumLayoutSize reads their positions and sizes.
    setMinimumSize(minimumLayoutSize());
    // Ledger change notifications drive followChanges, which updates the list in place or lists
    // again.
    changesSubscription_ = state_.ledger.onEntriesChanged(
        [this](const EntryChanges& changes) { followChanges(changes); });

    tray_ = new TrayHiding(this, state_);
    setupOffer_ = new ChildSetupOffer(state_.ledger, *this, [this] { windows_->openChildSetup(); });
    // The report pictures could land in their folder once it is removed.
    ending_ = new ProgramEnding(state_, dialogs_, clock_, this, [this] {
        reportImages_.waitForFinished();
        sharing_->end();
    });
    connect(ending_, &ProgramEnding::programEnded, this, &MainWindow::programEnded);
}

void MainWindow::buildListArea() {
    model_ = new EntryListModel(this);
    // Told after the paint that found it, never from inside it.
    connect(
        model_, &EntryListModel::readFailed, this,
        [this](const QString& message) { dialogs_.showFailure(this, message.toStdString()); },
        Qt::QueuedConnection);
    list_ = new EntryListView(model_, this);
    list_->setGeometry(kList);
    // Both the delete button and the menu's delete item follow whether entries are chosen.
    connect(list_, &EntryListView::choiceChanged, this, [this](bool entriesChosen) {
        deleteButton_->setEnabled(entriesChosen);
        tableMenu_.remove->setEnabled(entriesChosen);
    });
    connect(list_, &EntryListView::entryActivated, this,
            [this] { openEntryEditor(EditorPurpose::Change); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position arrives in viewport coordinates, so it is mapped to the screen from the
        // viewport rather than from the view.
        tableMenu_.menu->popup(list_->viewport()->mapToGlobal(at));
    });

    rangePanel_ = new RangePanel(this);
    // Floats over the list's top-right corner, 20 pixels in from its right edge and 28 below its
    // top.
    rangePanel_->move(kList.right() - rangePanel_->width() - 20, kList.top() + 28);
    rangePanel_->hide();
    connect(rangePanel_, &RangePanel::monthChosen, this,
            [this] { showOneOffListing(ListView::ChosenMonth); });
    connect(rangePanel_, &RangePanel::rangeChosen, this, &MainWindow::showDateRange);
    // qOverload picks the setFocus without arguments, so closing the panel returns focus to the
    // list.
    connect(rangePanel_, &RangePanel::closed, list_, qOverload<>(&QWidget::setFocus));

    modePanel_ = new ModePanel(this);
    // Sits at y 507, just under the list's bottom edge, and is as wide as its size hint.
    modePanel_->setGeometry(kList.left(), kList.bottom() + 7, modePanel_->sizeHint().width(), 26);
    viewLine_ = new QLabel(this);
    viewLine_->setObjectName("viewLine");
    viewLine_->setTextFormat(Qt::PlainText);
    // As wide as the radios, so the buttons beside them never cover it.
    viewLine_->setGeometry(kViewLine.left(), kViewLine.top(), modePanel_->width(),
                           kViewLine.height());
    viewLine_->hide();
    // The chosen mode is saved first; a failed save is reported, but the list still changes to the
    // new mode.
    connect(modePanel_, &ModePanel::modeChosen, this, [this](int mode) {
        if (Status saved = rememberListMode(state_.settings(), mode); !saved) {
            dialogs_.showFailure(this, saved.message());
        }
        showEntries();
    });

    deleteButton_ = new QPushButton(QStringLiteral("删除(&D)"), this);
    addButton_ = new QPushButton(QStringLiteral("添加(&A)"), this);
    deleteButton_->setObjectName("deleteButton");
    addButton_->setObjectName("addButton");
    // Right-aligned pair: add covers x 732 to 881 and ends on the list's right edge, and delete
    // covers 575 to 724, leaving 7 pixels between them.
    deleteButton_->setGeometry(kList.right() - 306, kList.bottom() + 9, 150, 32);
    addButton_->setGeometry(kList.right() - 149, kList.bottom() + 9, 150, 32);
    deleteButton_->setEnabled(false);
    addButton_->setEnabled(false);  // until a listing passed the access check
    connect(addButton_, &QPushButton::clicked, this,
            [this] { openEntryEditor(EditorPurpose::Add); });
    connect(deleteButton_, &QPushButton::clicked, this, &MainWindow::deleteSelected);

    shareLine_ = buildShareLine(this, sharing_, [this] { windows_->openSharingProblems(); });
    shareLine_->setGeometry(kShareLine);
}

void MainWindow::buildMenus() {
    // Each command captures this; the menus and panel are children of this window, so they are
    // destroyed with it.
    ProgramCommands program;
    program.openCatalogue = [this] { switching_->openCatalogue(); };
    program.openSharing = [this] { windows_->openSharing(); };
    program.openChildSetup = [this] { windows_->openChildSetup(); };
    program.openNotepad = [this] { windows_->openNotepad(); };
    program.openStatistics = [this] { windows_->openStatistics(); };
    program.openDiary = [this] { windows_->openDiary(); };
    program.openOptions = [this] { windows_->openOptions(); };
    program.checkForUpdate = [this] { updates_->checkNow(); };
    program.openContact = [this] { windows_->openContact(); };
    program.openHomePage = [this] {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(state_.homePageUrl)));
    };
    program.openRecycleBin = [this] { windows_->openRecycleBin(); };
    program.restoreBackup = [this] { switching_->openRestoreBackup(); };
    program.exportLedgerCsv = [this] { exportListAsCsv(CsvScope::WholeLedger); };
    program.importCsv = [this] { importEntriesFromCsv(); };
    program.importOldLedger = [this] { switching_->importOldLedger(); };
    program.showEntries = [this] { showEntries(); };
    // Exit goes through close(), so closeEvent's checks before ending still run.
    program.exit = [this] { close(); };
    quickMenu_ = buildQuickMenu(this, program);
    connect(banner_.quickMenu, &QToolButton::clicked, this,
            [this] { quickMenu_->popup(QCursor::pos()); });
    navigationPanel_ = buildNavigationPanel(this, program);
    navigationPanel_->setGeometry(kSidePanel);
    navigationPanel_->hide();

    ListCommands listing;
    listing.edit = [this] { openEntryEditor(EditorPurpose::Change); };
    listing.remove = [this] { deleteSelected(); };
    listing.refresh = [this] { showEntries(); };
    listing.undo = [this] { undo(); };
    listing.redo = [this] { redo(); };
    listing.beforeShowing = [this] { refreshUndoActions(); };
    listing.chooseRange = [this] { openRangePanel(); };
    listing.showAsWebPage = [this] { showListAsPage(ListPageKind::WebPage); };
    listing.showAsText = [this] { showListAsPage(ListPageKind::Text); };
    listing.exportCsv = [this] { exportListAsCsv(CsvScope::ShownView); };
    // Needs list_ to exist, since the table menu puts its Delete action on the list.
    tableMenu_ = buildTableMenu(this, list_, listing);
}

void MainWindow::orderTabStops() {
    // Reading order: the banner's links, the side panel, the list, its views
    // and buttons. The range panel, floating over the list, comes after it.
    std::vector<QWidget*> stops = {banner_.announcement, banner_.childInfo, banner_.togglePanels,
                                   banner_.quickMenu};
    for (QWidget* panel : {static_cast<QWidget*>(summaryPanel_), navigationPanel_}) {
        for (QWidget* child : panel->findChildren<QWidget*>()) {
            // Only children that accept Tab focus join the chain.
            if (child->focusPolicy() & Qt::TabFocus) stops.push_back(child);
        }
    }
    stops.push_back(list_);
    stops.push_back(rangePanel_);
    for (QWidget* radio : modePanel_->findChildren<QRadioButton*>()) stops.push_back(radio);
    stops.push_back(deleteButton_);
    stops.push_back(addButton_);
    // Consecutive pairs are chained, e.g. stops a, b, c give a to b, then b to c.
    for (std::size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);
}

void MainWindow::registerAnchors() {
    anchorControl(list_, 1);
    anchorControl(addButton_, 3);
    anchorControl(deleteButton_, 3);
    // These keep no fixed left offset but follow the right edge, so they slide right as the window
    // widens.
    for (QWidget* topRight : std::initializer_list<QWidget*>{
             banner_.quickMenu, banner_.togglePanels, banner_.date, banner_.childInfo}) {
        anchorControl(topRight, AnchorFlags{.keepLeft = false, .followRight = true});
    }
    anchorControl(modePanel_, 2);
    anchorControl(shareLine_, 5);
    anchorControl(viewLine_, 2);  // moves with the view radios above it
    anchorControl(summaryPanel_, 4);
    anchorControl(navigationPanel_, 4);
    // The banner picture also follows the right edge; it repaints its pixmap at whatever width it
    // gets.
    anchorControl(banner_.picture, AnchorFlags{.followRight = true});
}

QSize MainWindow::minimumLayoutSize() const {
    // Below this the mode radios would run under the buttons, or the side
    // panel's lower blocks would be cut off.
    constexpr int kGap = 8;
    // E.g. the delete button at x 575 leaves 890 - 575 = 315 pixels to its right. The width is the
    // mode panel's right edge plus the 8-pixel gap plus those 315.
    const int rightOfModes = kDesignSize.width() - deleteButton_->x();
    const int width = modePanel_->x() + modePanel_->width() + kGap + rightOfModes;
    // childrenRect().bottom() is inclusive, so +1 turns it into a height.
    const int panelContent = std::max(summaryPanel_->childrenRect().bottom(),
                                      navigationPanel_->childrenRect().bottom()) +
                             1;
    // Space under the side panel in the design: 591 - 546 - 1 = 44 pixels, kept for the buttons
    // and the share line.
    const int belowPanel = kDesignSize.height() - kSidePanel.bottom() - 1;
    return {width, kSidePanel.top() + panelContent + belowPanel};
}

void MainWindow::startUp() {
    const std::string startPath = startLedgerPath(state_);
    // Migration is offered before opening, so an accepted migration opens in the new format.
    // leftOld only picks the message if the open then fails.
    const bool leftOld = !switching_->migrateIfOld(startPath);
    const StartLedger start = openStartLedger(state_);
    if (!start.notice.empty()) dialogs_.showFailure(this, start.notice);
    if (!start.opened) {
        const QString why = leftOld ? QStringLiteral(
                                          "此帐本是旧格式, 没有转换为新格式, 所以没有打开:\n%1\n"
                                          "在\"帐户管理\"中选择它可以再转换。")
                                          .arg(QString::fromStdString(startPath))
                                    : QStringLiteral("帐本文件无法打开:\n%1")
                                          .arg(QString::fromStdString(start.opened.message()));
        dialogs_.showMessage(this, QStringLiteral("提示"), why, MessageIcon::Critical);
    }
    banner_.date->setText(QString::fromStdString(todayText(clock_.now())));
    updateTitle();
    restoreAppearance();
    // Entries are listed only when a ledger is open; otherwise the list stays empty and adding
    // stays disabled.
    if (state_.ledger.isOpen()) showEntries();
    // Follows the damage check after the first listing; a damaged ledger is then closed, and
    // showSwitchedLedger clears the list.
    switching_->watchIntegrity();
    sharing_->follow();
    const DateTime today = dateOnly(clock_.now());
    // The range starts on the first of the current month and ends today, e.g. on the 17th it
    // covers the 1st to the 17th.
    rangePanel_->setRange({today.year, today.month, 1, 0, 0, 0}, today);
    if (const auto failure = takeBackupFailure(state_.settings())) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("上次退出时没有备份成功:\n%1").arg(QString::fromStdString(*failure)),
            MessageIcon::Warning);
    }
    // Until a listing passed the access check, the drafts wait.
    if (addButton_->isEnabled()) {
        windows_->offerDrafts([this] { return ending_->isEnding(); });
    }
    updates_->startDailyCheck();
    printClickTarget("all", modePanel_->findChild<QWidget*>(QStringLiteral("mode2")));
    printClickTarget("add", addButton_);
    printClickTarget("delete", deleteButton_);
    printClickTarget("diary", navigationPanel_->findChild<QWidget*>(QStringLiteral("diaryButton")));
    printClickTarget("statistics",
                     navigationPanel_->findChild<QWidget*>(QStringLiteral("statisticsButton")));
}

// Returns false when the check itself fails, after showing why, and also when the check answers
// no.
bool MainWindow::checkAccess() {
    DialogPrompts prompts(dialogs_, this);
    const auto access = state_.ledger.checkAccess(prompts);
    if (!access) {
        dialogs_.showFailure(this, access.status().message());
        return false;
    }
    return *access;
}

void MainWindow::updateTitle() { setWindowTitle(QString::fromStdString(titleText(state_))); }

void MainWindow::showEntries() {
    if (!checkAccess()) return;
    // The mode actually listed can differ from the checked radio, so the radios are set from the
    // result afterwards.
    auto listed = listRememberedView(state_.ledger.cursor(), state_.settings(),
                                     modePanel_->checkedMode(), clock_.now());
    if (!listed) return dialogs_.showFailure(this, listed.status().message());
    // A remembered view that could not be used is reported, but the listing that came back is
    // still shown.
    if (!listed->remembered) dialogs_.showFailure(this, listed->remembered.message());
    modePanel_->checkMode(listed->mode);
    modePanel_->setEnabled(true);
    // Only a listing that passed the access check turns on adding, and with it the draft offer in
    // startUp.
    addButton_->setEnabled(true);
    model_->enableStripes();
    showListing(std::move(listed->listing));
    refreshSummary();
    refreshUndoActions();
    setupOffer_->listed();
}

void MainWindow::showDateRange() {
    // An unreadable date is refused first; rangeStart and rangeEnd are optional and are
    // dereferenced only after that check.
    if (const QString refused = rangePanel_->refuseUnreadableDate(); !refused.isEmpty()) {
        return dialogs_.showMessage(this, QStringLiteral("提示"), refused,
                                    MessageIcon::Information);
    }
    if (isRangeRefused(*rangePanel_->rangeStart(), *rangePanel_->rangeEnd())) {
        dialogs_.showMessage(this, QStringLiteral("提示"), QString::fromUtf8(kRangeRefused),
                             MessageIcon::Information);
        // Focus moves to the end date, the one to correct.
        rangePanel_->focusRangeEnd();
        return;
    }
    showOneOffListing(ListView::DateRange);
}

void MainWindow::showOneOffListing(ListView view) {
    rangePanel_->hide();
    // The filter is kept, so followChanges can run the same query again; a missing date becomes a
    // default DateTime.
    listedFilter_ = {rangePanel_->chosenMonth().toStdString(),
                     rangePanel_->rangeStart().value_or(DateTime{}),
                     rangePanel_->rangeEnd().value_or(DateTime{})};
    auto listing = queryListing(state_.ledger.cursor(), view, listedFilter_, clock_.now());
    if (!listing) return dialogs_.showFailure(this, listing.status().message());
    showListing(std::move(listing).value());
    list_->setFocus();  // the user hears the view's name with the list
}

void MainWindow::showListing(EntryListing listing) {
    // Remembers which ledger the rows came from; followChanges, editing, deleting and undo are all
    // tied to this path.
    listedPath_ = state_.ledger.path();
    model_->setListing(std::move(listing), &state_.ledger.cursor());
    showViewLine();
    list_->fitNumberColumns();
    list_->markNextPaint("listed");
    // An empty listing disables the list, so it takes no clicks or focus.
    list_->setEnabled(model_->rowCount() > 0);
    list_->scrollToBottom();
}

void MainWindow::followChanges(const EntryChanges& changes) {
    refreshUndoActions();
    // When nothing is listed, or the change is in a ledger other than the listed one, only the
    // undo items are refreshed.
    if (!model_->isListing() || listedPath_ != state_.ledger.path()) return;
    if (changes.touchesEntries()) {
        const EntryListing& shown = model_->listing();
        // The same view and filter are queried again; listUpdateFor then compares the shown and
        // fresh listings and chooses an in-place update or a full relist.
        auto fresh = queryListing(state_.ledger.cursor(), shown.view, listedFilter_, clock_.now());
        if (!fresh) return dialogs_.showFailure(this, fresh.status().message());
        auto update = listUpdateFor(state_.ledger.cursor(), shown, *fresh, changes);
        if (!update) return dialogs_.showFailure(this, update.status().message());
        if (update->relist) {
            // A remembered view lists as it would when chosen (an emptied one
            // falls back to the recent view); a one-off view lists again.
            if (shown.isOneOff()) return showListing(std::move(fresh).value());
            return showEntries();
        }
        model_->applyUpdate(*update, std::move(fresh).value());
        showViewLine();
        list_->markNextPaint("listed");
        list_->setEnabled(true);
        // One Entry added: the list shows where it went, with the totals when it is the last.
        if (update->insertedRows.size() == 1 && update->removedRows.empty()) {
            const int row = update->insertedRows[0];
            // E.g. with 12 entries, a new one at row 11 scrolls to the bottom, while one at row 4
            // scrolls only as far as that row.
            if (row == model_->listing().entryCount - 1) {
                list_->scrollToBottom();
            } else {
                list_->scrollTo(model_->index(row, 0));
            }
        }
    }
    // The summary follows the months named in the change even when no entries were touched; the
    // range panel's month list changes only when follow reports that something changed.
    auto followed = summaryPanel_->follow(state_.ledger.cursor(), changes.months, clock_.now());
    if (!followed) return dialogs_.showFailure(this, followed.status().message());
    if (*followed) rangePanel_->setMonthKeys(summaryPanel_->shown().monthKeys);
}

void MainWindow::openRangePanel() {
    if (!checkAccess()) return;
    rangePanel_->open();
}

void MainWindow::showViewLine() {
    const QString caption =
        QString::fromStdString(listedViewCaption(model_->listing(), listedFilter_));
    viewLine_->setText(caption);
    // Hidden when the view has no caption, so no empty line shows; the same text becomes the
    // list's accessible description.
    viewLine_->setVisible(!caption.isEmpty());
    list_->setAccessibleDescription(caption);
}

void MainWindow::refreshSummary() {
    if (Status shown = summaryPanel_->showFor(state_.ledger.cursor(), clock_.now()); !shown) {
        return dialogs_.showFailure(this, shown.message());
    }
    rangePanel_->setMonthKeys(summaryPanel_->shown().monthKeys);
}

void MainWindow::togglePanels() {
    // Whichever side panel was hidden becomes visible, so exactly one of the two shows.
    const bool summaryShown = !summaryPanel_->isVisible();
    summaryPanel_->setVisible(summaryShown);
    navigationPanel_->setVisible(!summaryShown);
    if (Status saved = rememberSummaryPanel(state_.settings(), summaryShown); !saved) {
        dialogs_.showFailure(this, saved.message());
    }
}

void MainWindow::restoreAppearance() {
    const Settings settings = state_.settings();
    if (const auto mode = rememberedListMode(settings)) modePanel_->checkMode(*mode);

    // Set before the background write starts, and used later by showListAsPage for web pages.
    state_.htmlFolder = htmlFolderOf(state_.dataFolder);
    auto* watcher = new QFutureWatcher<Status>(this);
    connect(watcher, &QFutureWatcher<Status>::finished, this, [this, watcher] {
        if (const Status written = watcher->result(); !written) {
            dialogs_.showFailure(this, "报表图片无法写入: " + written.message());
        }
        watcher->deleteLater();
    });
    // Report images are written on a pool thread. The future is kept, so the ending can wait for
    // it, and the watcher reports a failure back on the GUI thread.
    reportImages_ = QtConcurrent::run(writeReportImages, state_.htmlFolder);
    watcher->setFuture(reportImages_);

    const bool summaryShown = settings.readYes(setting::kSummaryPanelShown);
    summaryPanel_->setVisible(summaryShown);
    navigationPanel_->setVisible(!summaryShown);
    applyWindowState(*this,
                     windowStateSetting(settings, setting::kWindowState, windowStateNumber(*this)));
}

void MainWindow::returnFromTray() { tray_->bringBack(); }

void MainWindow::showNoLedger() {
    // Clears the rows, hides the view caption, and disables the list and adding until another
    // ledger is listed.
    model_->clear();
    viewLine_->hide();
    list_->setEnabled(false);
    addButton_->setEnabled(false);
    refreshUndoActions();
}

void MainWindow::showListAsPage(ListPageKind kind) {
    if (!checkAccess()) return;
    // Web pages are written to temp.htm in the HTML folder; text goes to a file in the data
    // folder.
    pennywren::showListAsPage(this, dialogs_, *list_, kind,
                              kind == ListPageKind::WebPage ? state_.htmlFolder + "temp.htm"
                                                            : state_.dataFolder + "/文本显示.txt");
}

void MainWindow::exportListAsCsv(CsvScope scope) {
    if (!checkAccess()) return;
    // Passes the model's current listing; scope chooses between the shown view and the whole
    // ledger.
    pennywren::exportListAsCsv(this, dialogs_, state_.ledger.cursor(), model_->listing(), scope);
}

// The import flow is created with this window as its parent and started at once, with no pointer
// kept here.
void MainWindow::importEntriesFromCsv() {
    if (!checkAccess()) return;
    (new CsvImportFlow(state_.ledger, dialogs_, this))->start();
}

void MainWindow::showSwitchedLedger() {
    updateTitle();
    // Sharing follows the new ledger before the list is refreshed or cleared.
    sharing_->follow();
    if (state_.ledger.isOpen()) {
        showEntries();
    } else {
        showNoLedger();
    }
}

void MainWindow::openEntryEditor(EditorPurpose purpose) {
    // Only one editor is open at a time: an existing one is raised instead of opening another.
    if (windows_->raiseEditor()) return;
    // editTargetFor gets the listed path, so an edit applies to the ledger the rows came from; an
    // empty result opens nothing.
    const auto target = editTargetFor(purpose, listedPath_, list_->currentEntryId());
    if (target) windows_->openEditor(*target);
}

void MainWindow::deleteSelected() {
    list_->revealChoice();
    DialogPrompts prompts(dialogs_, this);
    const auto deleted = deleteEntries(state_.ledger, listedPath_, list_->selectedEntryIds(),
                                       state_.settings(), prompts, clock_.now());
    if (!deleted) dialogs_.showFailure(this, deleted.status().message());
}

void MainWindow::undo() {
    DialogPrompts prompts(dialogs_, this);
    showUndoOutcome(undoLastAction(state_.ledger, listedPath_, prompts));
}

void MainWindow::redo() {
    DialogPrompts prompts(dialogs_, this);
    showUndoOutcome(redoLastAction(state_.ledger, listedPath_, prompts, clock_.now()));
}

void MainWindow::showUndoOutcome(const Result<UndoOutcome>& outcome) {
    if (!outcome) dialogs_.showFailure(this, outcome.status().message());
    refreshUndoActions();  // a refused step was dropped
}

void MainWindow::refreshUndoActions() {
    const EntryHistory& history = state_.ledger.history();
    tableMenu_.undo->setText(QString::fromStdString(undoCaption(history)));
    tableMenu_.redo->setText(QString::fromStdString(redoCaption(history)));
    // Enabled only while the history has a step to undo or redo.
    tableMenu_.undo->setEnabled(history.nextUndo() != nullptr);
    tableMenu_.redo->setEnabled(history.nextRedo() != nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // If ProgramEnding refuses, the close event is ignored and the window stays open.
    if (!ending_->mayClose()) return event->ignore();
    // The base handler runs first, so the close is accepted before the ending steps start.
    QWidget::closeEvent(event);
    ending_->finish();
}

void MainWindow::startEndTimer() { ending_->endSoon(); }

void MainWindow::endWithoutAsking() { ending_->endWithoutAsking(); }

}  // namespace pennywren
