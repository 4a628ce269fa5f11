#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <iostream>

#include "app/appearance.h"
#include "app/backups.h"
#include "app/exit_steps.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/program_windows.h"
#include "app/ui/restore_backup_window.h"
#include "app/ui/unsaved_work.h"
#include "app/ui/update_offer.h"
#include "entries/entry_undo.h"
#include "entries/list_updates.h"
#include "entries/recycle_bin.h"
#include "entries/ui/csv_import_flow.h"
#include "entries/ui/entry_list_model.h"
#include "entries/ui/entry_list_view.h"
#include "entries/ui/range_panel.h"
#include "family/ui/diary_note_window.h"
#include "family/ui/diary_window.h"
#include "family/ui/notepad_window.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/ui/catalogue_window.h"
#include "platform/clock.h"
#include "platform/ui/anchored_layout.h"
#include "platform/ui/artwork.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/timing_marks.h"
#include "platform/ui/window_style.h"
#include "reports/ui/list_exports.h"
#include "reports/ui/summary_panel.h"

namespace pennywren {

namespace {

constexpr QSize kDesignSize(890, 591);
constexpr QRect kSidePanel(4, 78, 155, 469);
constexpr QRect kList(165, 78, 717, 423);
constexpr int kProfileDelayMs = 2000;
constexpr int kEndDelayMs = 1000;

// The banner picture, drawn at whatever width the window gives it.
class Banner : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawPixmap(0, 0, artwork::banner(width(), height()));
    }
};

QToolButton* makeLink(const QString& caption, const char* name, QWidget* parent) {
    auto* link = new QToolButton(parent);
    link->setObjectName(name);
    link->setText(caption);
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), clock_(clock) {
    setObjectName("mainWindow");
    setWindowIcon(artwork::programIcon());
    paintBackground(this);
    resize(kDesignSize);
    windows_ = new ProgramWindows(state_, dialogs_, clock_, this, [this] { return checkAccess(); });
    connect(windows_, &ProgramWindows::profileSaved, this, &MainWindow::updateTitle);
    connect(windows_, &ProgramWindows::restoreRequested, this, &MainWindow::openRestoreBackup);
    buildBanner();
    updates_ = new UpdateOffer(state_, dialogs_, clock_, this, announcement_);
    connect(updates_, &UpdateOffer::updaterStarted, this, [this] {
        hide();
        startEndTimer();
    });
    connect(childInfoLink_, &QToolButton::clicked, windows_, &ProgramWindows::openChildInfo);
    summaryPanel_ = new SummaryPanel(this);
    summaryPanel_->setGeometry(kSidePanel);
    summaryPanel_->hide();
    connect(summaryPanel_, &SummaryPanel::overviewRequested, this, [this] {
        dialogs_.showMessage(this, QStringLiteral("统计概况"),
                             QString::fromStdString(shownSummary_.overview),
                             MessageIcon::Information);
    });
    buildListArea();
    buildMenus();
    registerAnchors();
    setMinimumSize(minimumLayoutSize());
    changesSubscription_ = state_.ledger.onEntriesChanged(
        [this](const EntryChanges& changes) { followChanges(changes); });

    tray_ = new QSystemTrayIcon(artwork::programIcon(), this);
    connect(tray_, &QSystemTrayIcon::activated, this, &MainWindow::returnFromTray);
    profileTimer_.setSingleShot(true);
    connect(&profileTimer_, &QTimer::timeout, this, [this] {
        if (!windows_->childSetupIsOpen()) windows_->openChildSetup();
    });
    endTimer_.setSingleShot(true);
    connect(&endTimer_, &QTimer::timeout, this, &MainWindow::endWithoutAsking);
}

void MainWindow::buildBanner() {
    banner_ = new Banner(this);
    banner_->setObjectName("banner");
    banner_->setGeometry(0, 0, kDesignSize.width(), 72);

    dateLabel_ = new QLabel(this);
    dateLabel_->setObjectName("dateLabel");
    dateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dateLabel_->setGeometry(582, 8, 300, 20);

    childInfoLink_ = makeLink(QStringLiteral("宝宝信息"), "childInfoLink", this);
    togglePanelsLink_ = makeLink(QStringLiteral("切换外观"), "togglePanelsLink", this);
    quickMenuLink_ = makeLink(QStringLiteral("快速菜单▼"), "quickMenuLink", this);
    childInfoLink_->setGeometry(664, 38, 68, 24);
    // The maker's announcement, shown once an update check brought one.
    announcement_ = makeLink(QString(), "announcementLabel", this);
    announcement_->setGeometry(240, 40, 416, 22);
    announcement_->setAccessibleName(QStringLiteral("公告"));
    announcement_->setStyleSheet(QStringLiteral("QToolButton { color: #c0392b; }"));
    announcement_->hide();
    togglePanelsLink_->setGeometry(736, 38, 68, 24);
    quickMenuLink_->setGeometry(808, 38, 76, 24);
    connect(togglePanelsLink_, &QToolButton::clicked, this, &MainWindow::togglePanels);
    connect(quickMenuLink_, &QToolButton::clicked, this,
            [this] { quickMenu_->popup(QCursor::pos()); });

    // Holds the odd-row stripe colour of the list.
    stripeLabel_ = new QLabel(this);
    stripeLabel_->setObjectName("stripeLabel");
    stripeLabel_->setGeometry(0, 44, 26, 28);
    stripeLabel_->setAutoFillBackground(true);
    QPalette stripe = stripeLabel_->palette();
    stripe.setColor(QPalette::Window, QColor(252, 252, 254));
    stripeLabel_->setPalette(stripe);
    stripeLabel_->hide();
}

void MainWindow::buildListArea() {
    model_ = new EntryListModel(this);
    list_ = new EntryListView(model_, this);
    list_->setGeometry(kList);
    connect(list_, &EntryListView::choiceChanged, this, [this](bool entriesChosen) {
        deleteButton_->setEnabled(entriesChosen);
        tableMenu_.remove->setEnabled(entriesChosen);
    });
    connect(list_, &EntryListView::entryActivated, this, [this] { openEntryEditor(false); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        tableMenu_.menu->popup(list_->viewport()->mapToGlobal(at));
    });

    rangePanel_ = new RangePanel(this);
    rangePanel_->move(kList.right() - rangePanel_->width() - 20, kList.top() + 28);
    rangePanel_->hide();
    connect(rangePanel_, &RangePanel::monthChosen, this,
            [this] { showOneOffListing(ListView::ChosenMonth); });
    connect(rangePanel_, &RangePanel::rangeChosen, this, &MainWindow::showDateRange);

    modePanel_ = new ModePanel(this);
    modePanel_->setGeometry(kList.left(), kList.bottom() + 7, modePanel_->sizeHint().width(), 26);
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
    deleteButton_->setGeometry(kList.right() - 306, kList.bottom() + 9, 150, 32);
    addButton_->setGeometry(kList.right() - 149, kList.bottom() + 9, 150, 32);
    deleteButton_->setEnabled(false);
    addButton_->setEnabled(false);  // until a listing passed the access check
    connect(addButton_, &QPushButton::clicked, this, [this] { openEntryEditor(true); });
    connect(deleteButton_, &QPushButton::clicked, this, &MainWindow::deleteSelected);
}

void MainWindow::buildMenus() {
    ProgramCommands program;
    program.openCatalogue = [this] { openCatalogue(); };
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
    program.restoreBackup = [this] { openRestoreBackup(); };
    program.exportLedgerCsv = [this] { exportListAsCsv(true); };
    program.importCsv = [this] { importEntriesFromCsv(); };
    program.showEntries = [this] { showEntries(); };
    program.exit = [this] { close(); };
    quickMenu_ = buildQuickMenu(this, program);
    connect(quickMenuLink_, &QToolButton::clicked, this,
            [this] { quickMenu_->popup(QCursor::pos()); });
    navigationPanel_ = buildNavigationPanel(this, program);
    navigationPanel_->setGeometry(kSidePanel);
    navigationPanel_->hide();

    ListCommands listing;
    listing.edit = [this] { openEntryEditor(false); };
    listing.remove = [this] { deleteSelected(); };
    listing.refresh = [this] { showEntries(); };
    listing.undo = [this] { undoOrRedo(true); };
    listing.redo = [this] { undoOrRedo(false); };
    listing.beforeShowing = [this] { refreshUndoActions(); };
    listing.chooseRange = [this] { openRangePanel(); };
    listing.showAsWebPage = [this] { showListAsPage(true); };
    listing.showAsText = [this] { showListAsPage(false); };
    listing.exportCsv = [this] { exportListAsCsv(false); };
    tableMenu_ = buildTableMenu(this, list_, listing);
}

void MainWindow::registerAnchors() {
    anchorControl(list_, 1);
    anchorControl(addButton_, 3);
    anchorControl(deleteButton_, 3);
    for (QWidget* topRight : std::initializer_list<QWidget*>{quickMenuLink_, togglePanelsLink_,
                                                             dateLabel_, childInfoLink_}) {
        anchorControl(topRight, AnchorFlags{.keepLeft = false, .followRight = true});
    }
    anchorControl(modePanel_, 2);
    anchorControl(summaryPanel_, 4);
    anchorControl(navigationPanel_, 4);
    anchorControl(banner_, AnchorFlags{.followRight = true});
}

QSize MainWindow::minimumLayoutSize() const {
    // Below this the mode radios would run under the buttons, or the side
    // panel's lower blocks would be cut off.
    constexpr int kGap = 8;
    const int rightOfModes = kDesignSize.width() - deleteButton_->x();
    const int width = modePanel_->x() + modePanel_->width() + kGap + rightOfModes;
    const int panelContent = std::max(summaryPanel_->childrenRect().bottom(),
                                      navigationPanel_->childrenRect().bottom()) +
                             1;
    const int belowPanel = kDesignSize.height() - kSidePanel.bottom() - 1;
    return {width, kSidePanel.top() + panelContent + belowPanel};
}

void MainWindow::startUp() {
    const StartLedger start = openStartLedger(state_);
    if (!start.notice.empty()) dialogs_.showFailure(this, start.notice);
    if (!start.opened) {
        dialogs_.showMessage(this, QStringLiteral("提示"),
                             QStringLiteral("帐本文件无法打开:\n%1")
                                 .arg(QString::fromStdString(start.opened.message())),
                             MessageIcon::Critical);
    }
    dateLabel_->setText(QString::fromStdString(todayText(clock_.now())));
    updateTitle();
    restoreAppearance();
    if (state_.ledger.isOpen()) showEntries();
    watchIntegrity();
    const DateTime today = dateOnly(clock_.now());
    rangePanel_->setRange({today.year, today.month, 1, 0, 0, 0}, today);
    if (const auto failure = takeBackupFailure(state_.settings())) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("上次退出时没有备份成功:\n%1").arg(QString::fromStdString(*failure)),
            MessageIcon::Warning);
    }
    offerDrafts();
    updates_->startDailyCheck();
    printClickTarget("all", modePanel_->findChild<QWidget*>(QStringLiteral("mode2")));
    printClickTarget("add", addButton_);
    printClickTarget("delete", deleteButton_);
    printClickTarget("diary", navigationPanel_->findChild<QWidget*>(QStringLiteral("diaryButton")));
    printClickTarget("statistics",
                     navigationPanel_->findChild<QWidget*>(QStringLiteral("statisticsButton")));
}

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
    auto listed = listRememberedView(state_.ledger.cursor(), state_.settings(),
                                     modePanel_->checkedMode(), clock_.now());
    if (!listed) return dialogs_.showFailure(this, listed.status().message());
    if (!listed->remembered) dialogs_.showFailure(this, listed->remembered.message());
    modePanel_->checkMode(listed->mode);
    modePanel_->setEnabled(true);
    addButton_->setEnabled(true);
    model_->enableStripes();
    showListing(std::move(listed->listing));
    refreshSummary();
    refreshUndoActions();
    if (state_.ledger.profile().name.empty()) profileTimer_.start(kProfileDelayMs);
}

void MainWindow::showDateRange() {
    if (isRangeRefused(rangePanel_->rangeStart(), rangePanel_->rangeEnd())) {
        dialogs_.showMessage(this, QStringLiteral("提示"), QString::fromUtf8(kRangeRefused),
                             MessageIcon::Information);
        rangePanel_->focusRangeEnd();
        return;
    }
    showOneOffListing(ListView::DateRange);
}

void MainWindow::showOneOffListing(ListView view) {
    rangePanel_->hide();
    listedFilter_ = {rangePanel_->chosenMonth().toStdString(), rangePanel_->rangeStart(),
                     rangePanel_->rangeEnd()};
    auto listing = queryListing(state_.ledger.cursor(), view, listedFilter_, clock_.now());
    if (!listing) return dialogs_.showFailure(this, listing.status().message());
    showListing(std::move(listing).value());
}

void MainWindow::showListing(EntryListing listing) {
    listedPath_ = state_.ledger.path();
    model_->setListing(std::move(listing), &state_.ledger.cursor());
    list_->fitNumberColumns();
    list_->markNextPaint("listed");
    list_->setEnabled(model_->rowCount() > 0);
    list_->scrollToBottom();
}

void MainWindow::followChanges(const EntryChanges& changes) {
    refreshUndoActions();
    if (!model_->isListing() || listedPath_ != state_.ledger.path()) return;
    if (changes.touchesEntries()) {
        const EntryListing& shown = model_->listing();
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
        list_->markNextPaint("listed");
        list_->setEnabled(true);
        // One Entry added: the list shows where it went.
        if (update->insertedRows.size() == 1 && update->removedRows.empty()) {
            list_->scrollTo(model_->index(update->insertedRows[0], 0));
        }
    }
    auto affected = summaryAffectedBy(state_.ledger.cursor(), shownSummary_, changes.months);
    if (!affected) return dialogs_.showFailure(this, affected.status().message());
    if (*affected) refreshSummary();
}

void MainWindow::openRangePanel() {
    if (!checkAccess()) return;
    rangePanel_->show();
    rangePanel_->raise();
}

void MainWindow::refreshSummary() {
    auto summary = computeSummary(state_.ledger.cursor(), clock_.now());
    if (!summary) return dialogs_.showFailure(this, summary.status().message());
    summaryPanel_->showSummary(*summary);
    rangePanel_->setMonthKeys(summary->monthKeys);
    shownSummary_ = std::move(summary).value();
}

void MainWindow::togglePanels() {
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

    state_.htmlFolder = htmlFolderOf(state_.dataFolder);
    auto* watcher = new QFutureWatcher<Status>(this);
    connect(watcher, &QFutureWatcher<Status>::finished, this, [this, watcher] {
        if (const Status written = watcher->result(); !written) {
            dialogs_.showFailure(this, "报表图片无法写入: " + written.message());
        }
        watcher->deleteLater();
    });
    reportImages_ = QtConcurrent::run(writeReportImages, state_.htmlFolder);
    watcher->setFuture(reportImages_);

    const bool summaryShown = settings.readYes(setting::kSummaryPanelShown);
    summaryPanel_->setVisible(summaryShown);
    navigationPanel_->setVisible(!summaryShown);
    applyWindowState(windowStateSetting(settings, setting::kWindowState, windowStateNumber()));
}

int MainWindow::windowStateNumber() const {
    if (isMinimized()) return 2;
    if (isMaximized()) return 3;
    return 0;
}

void MainWindow::applyWindowState(int state) {
    switch (state) {
        case 2:
            setWindowState(Qt::WindowMinimized);
            break;
        case 3:
            setWindowState(Qt::WindowMaximized);
            break;
        case 1:
            setWindowState(Qt::WindowNoState);
            if (const QScreen* screen = this->screen()) {
                move(screen->availableGeometry().center() - rect().center());
            }
            break;
        default:
            setWindowState(Qt::WindowNoState);
            break;
    }
}

void MainWindow::returnFromTray() {
    applyWindowState(
        windowStateSetting(state_.settings(), setting::kWindowState, windowStateNumber()));
    show();
    raise();
    activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    // Without a notification area the window would be lost, so it stays in the task bar.
    if (!hidesToTray(state_.settings(), QSystemTrayIcon::isSystemTrayAvailable())) return;
    QTimer::singleShot(0, this, [this] {
        hide();
        tray_->setToolTip(QString::fromStdString(state_.productName));
        tray_->show();
    });
}

void MainWindow::openCatalogue() {
    auto* catalogue = new CatalogueWindow(state_.ledger, state_.settings(), dialogs_, this);
    catalogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(catalogue, &CatalogueWindow::ledgerSwitched, this, [this] {
        updateTitle();
        showEntries();
    });
    // A switch that failed may have left no ledger open: the caption and the list say so.
    connect(catalogue, &QDialog::finished, this, [this] {
        watchIntegrity();
        updateTitle();
        if (!state_.ledger.isOpen()) showNoLedger();
    });
    catalogue->open();
}

void MainWindow::showNoLedger() {
    model_->clear();
    list_->setEnabled(false);
    addButton_->setEnabled(false);
    refreshUndoActions();
}

void MainWindow::watchIntegrity() {
    const int watch = ++integrityWatch_;
    const std::shared_future<Status> verdict = state_.ledger.integrityVerdict();
    if (!verdict.valid()) return;
    const std::string path = state_.ledger.path();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, watch, verdict, path] {
        watcher->deleteLater();
        // A later open or switch started a check of its own.
        if (watch != integrityWatch_ || !state_.ledger.isOpen()) return;
        const Status found = verdict.get();
        if (found) {
            // Whole: what was deleted long enough ago leaves the bin (a write,
            // so only once the check is done, never holding up the start).
            if (Status emptied =
                    emptyExpiredBin(state_.ledger, path, state_.settings(), clock_.now());
                !emptied) {
                dialogs_.showFailure(this, emptied.message());
            }
            return;
        }
        state_.ledger.close();
        dialogs_.showMessage(this, QStringLiteral("提示"),
                             QStringLiteral("帐本文件已损坏, 已经关闭, 没有写入任何内容:\n%1")
                                 .arg(QString::fromStdString(found.message())),
                             MessageIcon::Critical);
        updateTitle();
        showNoLedger();
    });
    watcher->setFuture(QtConcurrent::run([verdict] { verdict.wait(); }));
}

void MainWindow::showListAsPage(bool asWebPage) {
    if (!checkAccess()) return;
    if (asWebPage) {
        pennywren::showListAsPage(this, dialogs_, *list_, ListPageKind::WebPage,
                                  state_.htmlFolder + "temp.htm");
    } else {
        pennywren::showListAsPage(this, dialogs_, *list_, ListPageKind::Text,
                                  state_.dataFolder + "/文本显示.txt");
    }
}

void MainWindow::exportListAsCsv(bool wholeLedger) {
    if (!checkAccess()) return;
    pennywren::exportListAsCsv(this, dialogs_, state_.ledger.cursor(), model_->listing(),
                               wholeLedger ? CsvScope::WholeLedger : CsvScope::ShownView);
}

void MainWindow::importEntriesFromCsv() {
    if (!checkAccess()) return;
    (new CsvImportFlow(state_.ledger, dialogs_, this))->start();
}

void MainWindow::openRestoreBackup() {
    auto* restore = new RestoreBackupWindow(backupFolderOf(state_.dataFolder),
                                            state_.ledgerFolder(), dialogs_, this);
    restore->setAttribute(Qt::WA_DeleteOnClose);
    connect(restore, &RestoreBackupWindow::restored, this, [this](const QString& path) {
        const QString question =
            QStringLiteral("备份已恢复为新帐本:\n%1\n\n是否现在打开这个帐本?").arg(path);
        if (!dialogs_.askYesNo(this, QStringLiteral("恢复备份"), question, MessageIcon::Question)) {
            return;
        }
        DialogPrompts prompts(dialogs_, this);
        const auto switched =
            switchLedger(state_.ledger, state_.settings(), path.toStdString(), prompts);
        if (!switched) dialogs_.showFailure(this, switched.status().message());
        showSwitchedLedger();
    });
    restore->open();
}

void MainWindow::showSwitchedLedger() {
    watchIntegrity();
    updateTitle();
    if (state_.ledger.isOpen()) {
        showEntries();
    } else {
        showNoLedger();
    }
}

void MainWindow::openEntryEditor(bool adding) {
    if (windows_->raiseEditor()) return;
    const auto target = editTargetFor(adding, listedPath_, list_->currentEntryId());
    if (target) windows_->openEditor(*target);
}

void MainWindow::deleteSelected() {
    DialogPrompts prompts(dialogs_, this);
    const auto deleted = deleteEntries(state_.ledger, listedPath_, list_->selectedEntryIds(),
                                       state_.settings(), prompts, clock_.now());
    if (!deleted) dialogs_.showFailure(this, deleted.status().message());
}

void MainWindow::undoOrRedo(bool undo) {
    DialogPrompts prompts(dialogs_, this);
    const auto outcome = undo ? undoLastAction(state_.ledger, listedPath_, prompts)
                              : redoLastAction(state_.ledger, listedPath_, prompts, clock_.now());
    if (!outcome) dialogs_.showFailure(this, outcome.status().message());
    refreshUndoActions();
}

void MainWindow::refreshUndoActions() {
    const EntryHistory& history = state_.ledger.history();
    tableMenu_.undo->setText(QString::fromStdString(undoCaption(history)));
    tableMenu_.redo->setText(QString::fromStdString(redoCaption(history)));
    tableMenu_.undo->setEnabled(history.nextUndo() != nullptr);
    tableMenu_.redo->setEnabled(history.nextRedo() != nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!ended_ && !endingWithoutAsking_) {
        asking_ = true;
        const bool settled = settleUnsavedInput(this, dialogs_);
        asking_ = false;
        // The session may have ended the program while the user was asked.
        if (!settled && !endingWithoutAsking_) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
    if (ended_) return;
    ended_ = true;
    if (endingWithoutAsking_) {
        // No window may ask now: failures go to the session's log.
        if (Status kept = keepUnsavedInput(draftsPath()); !kept) {
            std::cerr << "Pennywren: " << kept.message() << std::endl;
        }
        for (NotepadWindow* notepad : findChildren<NotepadWindow*>()) {
            if (!notepad->isVisible()) continue;  // closed, after its own question
            if (Status saved = notepad->saveWithoutAsking(); !saved) {
                std::cerr << "Pennywren: " << saved.message() << std::endl;
            }
        }
    }
    endProgram();
}

void MainWindow::endProgram() {
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) window->close();
    }
    const int windowState = windowStateNumber();
    hide();
    reportImages_.waitForFinished();  // else they could land in the folder just removed
    // The window is gone: what failed goes to the session's log (a failed
    // backup is also told at the next start).
    for (const std::string& failure : runExitSteps(state_.ledger, state_.settings(),
                                                   state_.dataFolder, windowState, clock_.now())) {
        std::cerr << "Pennywren: " << failure << std::endl;
    }
    emit programEnded();
}

void MainWindow::startEndTimer() { endTimer_.start(kEndDelayMs); }

void MainWindow::endWithoutAsking() {
    endingWithoutAsking_ = true;
    // An open question would hold the end up: closed, it gives its answer
    // that loses nothing (the notepad saves, the end question goes back).
    if (QWidget* question = QApplication::activeModalWidget()) question->close();
    // A close already asking the user carries on without asking once the box is gone.
    if (!asking_) close();
}

std::string MainWindow::draftsPath() const {
    return state_.dataFolder + "/" + std::string(kDraftsFileName);
}

void MainWindow::offerDrafts() {
    if (!addButton_->isEnabled()) return;  // no listing passed the access check: they wait
    const auto ending = [this] { return ended_ || endingWithoutAsking_; };
    DraftOpeners open;
    open.openEntry = [this, ending](const EntryDraft& entry) {
        if (ending()) return false;
        if (windows_->openEditor(entry.target, &entry.contents)) return true;
        // The entry is gone (the user was told): what was typed can still be added.
        return !entry.target.isNew() &&
               windows_->openEditor({entry.target.ledgerPath, 0}, &entry.contents);
    };
    open.openDiaryNote = [this, ending](const DiaryDraft& note) {
        if (ending()) return false;
        DiaryWindow* diary = windows_->openDiary();
        if (!diary) return false;
        diary->openNoteWindow(note.noteId)->showDraft(QString::fromStdString(note.text));
        return true;
    };
    offerKeptDrafts(draftsPath(), state_.ledger.path(), this, dialogs_, open);
}

}  // namespace pennywren
