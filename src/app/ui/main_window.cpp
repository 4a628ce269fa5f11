#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <iostream>

#include "app/appearance.h"
#include "app/backups.h"
#include "app/data_places.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/contact_window.h"
#include "app/ui/options_window.h"
#include "app/ui/restore_backup_window.h"
#include "app/ui/unsaved_work.h"
#include "entries/csv_transfer.h"
#include "entries/entry_editing.h"
#include "entries/entry_listing.h"
#include "entries/entry_undo.h"
#include "entries/recycle_bin.h"
#include "entries/ui/csv_import_flow.h"
#include "entries/ui/entry_editor_window.h"
#include "entries/ui/entry_list_model.h"
#include "entries/ui/entry_list_view.h"
#include "entries/ui/range_panel.h"
#include "entries/ui/recycle_bin_window.h"
#include "family/diary.h"
#include "family/notepad.h"
#include "family/ui/child_profile_window.h"
#include "family/ui/child_setup_window.h"
#include "family/ui/diary_note_window.h"
#include "family/ui/diary_window.h"
#include "family/ui/notepad_window.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/ui/catalogue_window.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/anchored_layout.h"
#include "platform/ui/artwork.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_view.h"
#include "platform/ui/timing_marks.h"
#include "platform/ui/user_text.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"
#include "reports/stat_page.h"
#include "reports/ui/statistics_window.h"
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

QAction* addItem(QMenu* menu, const QString& caption, const char* name, bool available = true) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(available);
    return action;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs), clock_(clock) {
    setObjectName("mainWindow");
    setWindowIcon(artwork::programIcon());
    paintBackground(this);
    resize(kDesignSize);
    buildBanner();
    buildSidePanels();
    buildListArea();
    buildMenus();
    registerAnchors();
    setMinimumSize(minimumLayoutSize());

    // The choosers of the statistics window offer this ledger's periods only.
    choicesSubscription_ = state_.ledger.onSwitch([this] { knownChoices_.clear(); });

    tray_ = new QSystemTrayIcon(artwork::programIcon(), this);
    connect(tray_, &QSystemTrayIcon::activated, this, &MainWindow::returnFromTray);
    profileTimer_.setSingleShot(true);
    connect(&profileTimer_, &QTimer::timeout, this, [this] {
        if (!childSetup_) openChildSetup();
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
    connect(announcement_, &QToolButton::clicked, this, &MainWindow::onAnnouncementClick);
    togglePanelsLink_->setGeometry(736, 38, 68, 24);
    quickMenuLink_->setGeometry(808, 38, 76, 24);
    connect(childInfoLink_, &QToolButton::clicked, this, &MainWindow::openChildInfo);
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

void MainWindow::buildSidePanels() {
    summaryPanel_ = new SummaryPanel(this);
    summaryPanel_->setGeometry(kSidePanel);
    summaryPanel_->hide();
    connect(summaryPanel_, &SummaryPanel::overviewRequested, this, [this] {
        dialogs_.showMessage(this, QStringLiteral("统计概况"), QString::fromStdString(overview_),
                             MessageIcon::Information);
    });

    navigationPanel_ = new QWidget(this);
    navigationPanel_->setObjectName("navigationPanel");
    navigationPanel_->setGeometry(kSidePanel);
    navigationPanel_->hide();
    const struct {
        artwork::NavigationSymbol symbol;
        const char* caption;
        const char* name;
        int top;
    } buttons[] = {
        {artwork::NavigationSymbol::List, "收支明细", "showEntriesButton", 47},
        {artwork::NavigationSymbol::Statistics, "统计报表", "statisticsButton", 125},
        {artwork::NavigationSymbol::Diary, "宝宝日记", "diaryButton", 203},
        {artwork::NavigationSymbol::Exit, "退出软件", "exitButton", 360},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(navigationPanel_);
        button->setObjectName(b.name);
        button->setAccessibleName(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.caption));
        button->setIcon(artwork::navigationButton(b.symbol, QString::fromUtf8(b.caption)));
        button->setIconSize(QSize(143, 59));
        button->setAutoRaise(true);
        button->setGeometry(5, b.top, 145, 61);
    }
    connect(navigationPanel_->findChild<QToolButton*>("showEntriesButton"), &QToolButton::clicked,
            this, &MainWindow::showEntries);
    connect(navigationPanel_->findChild<QToolButton*>("exitButton"), &QToolButton::clicked, this,
            &QWidget::close);
    connect(navigationPanel_->findChild<QToolButton*>("statisticsButton"), &QToolButton::clicked,
            this, &MainWindow::openStatistics);
    connect(navigationPanel_->findChild<QToolButton*>("diaryButton"), &QToolButton::clicked, this,
            &MainWindow::openDiary);
}

void MainWindow::buildListArea() {
    model_ = new EntryListModel(this);
    list_ = new EntryListView(model_, this);
    list_->setGeometry(kList);
    connect(list_, &EntryListView::choiceChanged, this, [this](bool entriesChosen) {
        deleteButton_->setEnabled(entriesChosen);
        deleteAction_->setEnabled(entriesChosen);
    });
    connect(list_, &EntryListView::entryActivated, this, [this] { openEntryEditor(false); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { tableMenu_->popup(list_->viewport()->mapToGlobal(at)); });

    rangePanel_ = new RangePanel(this);
    rangePanel_->move(kList.right() - rangePanel_->width() - 20, kList.top() + 28);
    rangePanel_->hide();
    connect(rangePanel_, &RangePanel::monthChosen, this, &MainWindow::showChosenMonth);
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
    quickMenu_ = new QMenu(this);
    quickMenu_->setObjectName("quickMenu");
    connect(addItem(quickMenu_, QStringLiteral("帐户管理"), "catalogueAction"), &QAction::triggered,
            this, &MainWindow::openCatalogue);
    connect(addItem(quickMenu_, QStringLiteral("设置宝宝信息"), "childProfileAction"),
            &QAction::triggered, this, &MainWindow::openChildSetup);
    connect(addItem(quickMenu_, QStringLiteral("私密记事本"), "notepadAction"), &QAction::triggered,
            this, &MainWindow::openNotepad);
    quickMenu_->addSeparator();
    connect(addItem(quickMenu_, QStringLiteral("统计报表"), "statisticsAction"),
            &QAction::triggered, this, &MainWindow::openStatistics);
    connect(addItem(quickMenu_, QStringLiteral("宝宝日记"), "diaryAction"), &QAction::triggered,
            this, &MainWindow::openDiary);
    quickMenu_->addSeparator();
    connect(addItem(quickMenu_, QStringLiteral("软件选项"), "optionsAction"), &QAction::triggered,
            this, &MainWindow::openOptions);
    connect(addItem(quickMenu_, QStringLiteral("检查更新"), "checkUpdateAction"),
            &QAction::triggered, this, &MainWindow::checkForUpdateNow);
    quickMenu_->addSeparator();
    connect(addItem(quickMenu_, QStringLiteral("联系我们"), "contactAction"), &QAction::triggered,
            this, [this] {
                auto* contact = new ContactWindow(QString::fromStdString(state_.homePageUrl));
                contact->setAttribute(Qt::WA_DeleteOnClose);
                showCentredOn(contact, this);
            });
    connect(addItem(quickMenu_, QStringLiteral("软件主页"), "homePageAction"), &QAction::triggered,
            this, [this] {
                QDesktopServices::openUrl(QUrl(QString::fromStdString(state_.homePageUrl)));
            });
    quickMenu_->addSeparator();
    connect(addItem(quickMenu_, QStringLiteral("回收站"), "recycleBinAction"), &QAction::triggered,
            this, &MainWindow::openRecycleBin);
    connect(addItem(quickMenu_, QStringLiteral("恢复备份..."), "restoreBackupAction"),
            &QAction::triggered, this, &MainWindow::openRestoreBackup);
    connect(addItem(quickMenu_, QStringLiteral("导出为CSV文件..."), "exportAllCsvAction"),
            &QAction::triggered, this, [this] { exportEntriesAsCsv(true); });
    connect(addItem(quickMenu_, QStringLiteral("从CSV文件导入..."), "importCsvAction"),
            &QAction::triggered, this, &MainWindow::importEntriesFromCsv);
    quickMenu_->addSeparator();
    QAction* exit = addItem(quickMenu_, QStringLiteral("退出软件"), "exitAction");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(exit);  // Ctrl+Q while the menu is closed
    connect(exit, &QAction::triggered, this, &QWidget::close);

    tableMenu_ = new QMenu(this);
    tableMenu_->setObjectName("tableMenu");
    connect(addItem(tableMenu_, QStringLiteral("编辑"), "editAction"), &QAction::triggered, this,
            [this] { openEntryEditor(false); });
    deleteAction_ = addItem(tableMenu_, QStringLiteral("删除"), "deleteAction");
    deleteAction_->setEnabled(false);
    deleteAction_->setShortcut(QKeySequence::Delete);
    deleteAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list_->addAction(deleteAction_);  // the Delete key in the list
    connect(deleteAction_, &QAction::triggered, this, &MainWindow::deleteSelected);
    connect(addItem(tableMenu_, QStringLiteral("刷新"), "refreshAction"), &QAction::triggered, this,
            &MainWindow::showEntries);
    tableMenu_->addSeparator();
    undoAction_ = addItem(tableMenu_, QStringLiteral("撤销"), "undoAction");
    redoAction_ = addItem(tableMenu_, QStringLiteral("重做"), "redoAction");
    undoAction_->setShortcuts(QKeySequence::Undo);
    // The desktop's own redo key (Ctrl+Shift+Z on most) works besides Ctrl+Y.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(keys)) redoKeys << keys;  // a key twice would be ambiguous
    }
    redoAction_->setShortcuts(redoKeys);
    // Also in the window itself, so the keys work while the menu is closed.
    addAction(undoAction_);
    addAction(redoAction_);
    connect(undoAction_, &QAction::triggered, this, [this] { undoOrRedo(true); });
    connect(redoAction_, &QAction::triggered, this, [this] { undoOrRedo(false); });
    connect(tableMenu_, &QMenu::aboutToShow, this, &MainWindow::refreshUndoActions);
    tableMenu_->addSeparator();
    connect(addItem(tableMenu_, QStringLiteral("指定日期范围显示"), "rangeAction"),
            &QAction::triggered, this, &MainWindow::openRangePanel);
    connect(addItem(tableMenu_, QStringLiteral("以网页形式显示"), "webPageAction"),
            &QAction::triggered, this, [this] { exportList(true); });
    connect(addItem(tableMenu_, QStringLiteral("以文本形式显示"), "textAction"),
            &QAction::triggered, this, [this] { exportList(false); });
    connect(addItem(tableMenu_, QStringLiteral("导出为CSV文件..."), "exportCsvAction"),
            &QAction::triggered, this, [this] { exportEntriesAsCsv(false); });
}

void MainWindow::registerAnchors() {
    anchorControl(list_, 1);
    anchorControl(addButton_, 3);
    anchorControl(deleteButton_, 3);
    for (QWidget* topRight : std::initializer_list<QWidget*>{quickMenuLink_, togglePanelsLink_,
                                                             dateLabel_, childInfoLink_}) {
        anchorControlFlags(topRight, false, true, true, false);
    }
    anchorControl(modePanel_, 2);
    anchorControl(summaryPanel_, 4);
    anchorControl(navigationPanel_, 4);
    anchorControlFlags(banner_, true, true, true, false);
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
    startUpdateCheck();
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
    model_->setListing(std::move(listed->listing), &state_.ledger.cursor());
    list_->fitNumberColumns();
    list_->markNextPaint("listed");
    list_->setEnabled(model_->rowCount() > 0);
    list_->scrollToBottom();
    refreshSummary();
    refreshUndoActions();
    if (state_.ledger.profile().name.empty()) profileTimer_.start(kProfileDelayMs);
}

void MainWindow::showChosenMonth() { showOneOffListing(ListView::ChosenMonth); }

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
    const ListFilter filter{rangePanel_->chosenMonth().toStdString(), rangePanel_->rangeStart(),
                            rangePanel_->rangeEnd()};
    auto listing = queryListing(state_.ledger.cursor(), view, filter, clock_.now());
    if (!listing) return dialogs_.showFailure(this, listing.status().message());
    const bool any = listing->entryCount > 0;
    model_->setListing(std::move(listing).value(), &state_.ledger.cursor());
    list_->fitNumberColumns();
    list_->markNextPaint("listed");
    if (any) {
        list_->setEnabled(true);
        list_->scrollToBottom();
    }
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
    overview_ = summary->overview;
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
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, watch, verdict] {
        watcher->deleteLater();
        // A later open or switch started a check of its own.
        if (watch != integrityWatch_ || !state_.ledger.isOpen()) return;
        const Status found = verdict.get();
        if (found) {
            // Whole: what was deleted long enough ago leaves the bin (a write,
            // so only once the check is done, never holding up the start).
            if (Status emptied = emptyExpiredBin(state_.ledger, state_.settings(), clock_.now());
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

ListTable MainWindow::shownList() const {
    ListTable table;
    // The hidden database number is never exported.
    for (int column = 0; column < kEntryIdColumn; ++column) {
        table.titles.push_back(
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        table.widths.push_back(list_->columnWidth(column));
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kEntryIdColumn; ++column) {
            cells.push_back(model_->index(row, column).data().toString().toStdString());
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

void MainWindow::exportList(bool asWebPage) {
    if (!checkAccess()) return;
    const ListTable table = shownList();
    const std::string path =
        asWebPage ? state_.htmlFolder + "temp.htm" : state_.dataFolder + "/文本显示.txt";
    Status written = Status::ok();
    if (asWebPage) {
        written = writeReportPage(path, listAsWebPage(table));
    } else {
        const auto bytes = utf8ToGb18030(listAsText(table));
        written = bytes ? writeFileAtomically(path, *bytes) : bytes.status();
    }
    if (!written) return dialogs_.showFailure(this, written.message());
    // The desktop's browser or text editor, handed the path as one argument.
    const QString file = QString::fromStdString(path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("桌面没有能打开这个文件的程序。\n文件已保存在:\n%1").arg(file),
            MessageIcon::Information);
    }
}

void MainWindow::exportEntriesAsCsv(bool wholeLedger) {
    if (!checkAccess()) return;
    const QString path = dialogs_.chooseFileToSave(
        this, QStringLiteral("导出为CSV文件"), QStringLiteral("CSV 文件 (*.csv)"),
        QDir::home().filePath(QStringLiteral("收支记录.csv")));
    if (path.isEmpty()) return;
    const Status exported = exportCsv(
        state_.ledger.cursor(), wholeLedger ? nullptr : &model_->listing(), path.toStdString());
    if (!exported) return dialogs_.showFailure(this, exported.message());
    dialogs_.showMessage(this, QStringLiteral("提示"),
                         QStringLiteral("记录已导出为CSV文件:\n%1").arg(path),
                         MessageIcon::Information);
}

void MainWindow::importEntriesFromCsv() {
    if (!checkAccess()) return;
    auto* flow = new CsvImportFlow(state_.ledger, dialogs_, this);
    connect(flow, &CsvImportFlow::entriesAdded, this, &MainWindow::showEntries);
    flow->start();
}

void MainWindow::openNotepad() {
    if (notepad_) {
        notepad_->raise();
        notepad_->activateWindow();
        return;
    }
    if (!checkAccess()) return;
    DialogPrompts prompts(dialogs_, this);
    auto key = unlockNotepad(state_.ledger, prompts);
    if (!key) return dialogs_.showFailure(this, key.status().message());
    if (!*key) return;
    notepad_ = new NotepadWindow(state_.ledger, std::move(**key), state_.settings(), dialogs_,
                                 clock_, this);
    showCentredOn(notepad_, this);
}

void MainWindow::openStatistics() {
    if (statistics_) {
        statistics_->showMaximized();
        statistics_->raise();
        statistics_->activateWindow();
        return;
    }
    if (!checkAccess()) return;
    statistics_ = new StatisticsWindow(state_.ledger, state_.htmlFolder, knownChoices_, dialogs_,
                                       clock_, this);
    statistics_->periodView()->markPaints("statistics");
    statistics_->build();
    statistics_->showMaximized();
    printClickTarget("allRecords", statistics_->findChild<QWidget*>(QStringLiteral("period6")));
    printClickTarget("periodPage", statistics_->periodView());
}

void MainWindow::openChildInfo() {
    if (!checkAccess()) return;
    if (state_.ledger.profile().birth.empty()) return openChildSetup();
    if (childProfile_) {
        childProfile_->raise();
        childProfile_->activateWindow();
        return;
    }
    childProfile_ = new ChildProfileWindow(state_.ledger, dialogs_, clock_, this);
    connect(childProfile_, &ChildProfileWindow::setupRequested, this, &MainWindow::openChildSetup);
    showCentredOn(childProfile_, this);
}

void MainWindow::openChildSetup() {
    if (childSetup_) {
        childSetup_->raise();
        childSetup_->activateWindow();
        return;
    }
    if (!checkAccess()) return;
    childSetup_ = new ChildSetupWindow(state_.ledger, dialogs_, clock_,
                                       QString::fromStdString(state_.homePageUrl), this);
    connect(childSetup_, &ChildSetupWindow::profileSaved, this, [this] {
        updateTitle();
        if (childProfile_) childProfile_->fill();
    });
    showCentredOn(childSetup_, this);
}

void MainWindow::openDiary() {
    if (!checkAccess()) return;
    if (!diary_) {
        diary_ =
            DiaryWindow::open(state_.dataFolder + "/" + kDiaryFileName, state_.dataFolder + "/",
                              binKeepDays(state_.settings()), dialogs_, clock_, this);
        if (!diary_) return;
        diary_->view()->markPaints("diary");
    }
    diary_->showMaximized();
    diary_->raise();
    diary_->activateWindow();
}

void MainWindow::fetchUpdate(std::function<void(const Result<UpdateInfo>&)> handle) {
    const std::string url = state_.settings().readSetting(kUpdateAddress);
    auto* watcher = new QFutureWatcher<Result<UpdateInfo>>(this);
    connect(watcher, &QFutureWatcher<Result<UpdateInfo>>::finished, this,
            [watcher, handle = std::move(handle)] {
                watcher->deleteLater();
                handle(watcher->result());
            });
    watcher->setFuture(
        QtConcurrent::run(fetchUpdateInfo, url, state_.productName, state_.updateLimits));
}

void MainWindow::startUpdateCheck() {
    if (!updateCheckDue(state_.settings(), clock_.now())) return;
    fetchUpdate([this](const Result<UpdateInfo>& fetched) {
        if (fetched) {
            update_ = *fetched;
            showAnnouncement();
            if (offerUpdate(false, mustUpdate(update_, state_.version))) return endForUpdate();
        }
        recordUpdateCheck(state_.settings(), clock_.now());
    });
}

void MainWindow::checkForUpdateNow() {
    fetchUpdate([this](const Result<UpdateInfo>& fetched) {
        if (!fetched) {
            return dialogs_.showMessage(
                this, QStringLiteral("检测结果"),
                QStringLiteral("无法检查更新:\n%1")
                    .arg(QString::fromStdString(fetched.status().message())),
                MessageIcon::Information);
        }
        update_ = *fetched;
        showAnnouncement();
        if (offerUpdate(true, false)) endForUpdate();
    });
}

void MainWindow::showAnnouncement() {
    if (update_.announcement.empty()) return;
    announcement_->setText(QString::fromStdString(update_.announcement));
    // The maker's text comes from the network: shown as text, never as markup.
    announcement_->setToolTip(asRichText(QString::fromStdString(update_.announcement)));
    announcement_->show();
}

bool MainWindow::offerUpdate(bool manual, bool must) {
    if (!isNewerVersion(update_.latestVersion, state_.version)) {
        if (manual) {
            dialogs_.showMessage(this, QStringLiteral("检测结果"),
                                 QStringLiteral("您的版本是最新的!"), MessageIcon::Information);
        }
        return false;
    }
    showMinimized();
    if (!must && !dialogs_.askYesNo(
                     this, QStringLiteral("升级提示"),
                     QString::fromStdString(updateQuestion(update_.latestVersion, state_.version)),
                     MessageIcon::None)) {
        showNormal();
        return false;
    }
    // The updater fetches over HTTPS and checks the signature; it is handed
    // the address only, never anything to run.
    Status handed = writeUpdateHandOver(state_.updateHandOver, state_.productName,
                                        state_.downloadFolder, update_.downloadUrl);
    if (handed && !QProcess::startDetached(QString::fromStdString(state_.updaterPath),
                                           {QString::fromStdString(state_.updateHandOver)})) {
        handed = Status::error("无法启动升级程序 " + state_.updaterPath);
    }
    if (!handed) {
        showNormal();
        dialogs_.showFailure(this, handed.message());
        return false;
    }
    return true;
}

void MainWindow::endForUpdate() {
    hide();
    startEndTimer();
}

void MainWindow::onAnnouncementClick() {
    if (isUpdateNotice(update_.announcement)) {
        if (offerUpdate(true, false)) endForUpdate();
        return;
    }
    const QUrl page(QString::fromStdString(update_.announcementUrl));
    if (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http")) {
        QDesktopServices::openUrl(page);
    }
}

void MainWindow::openOptions() {
    if (options_) {
        options_->raise();
        options_->activateWindow();
        return;
    }
    const AutostartCommand autostart{QCoreApplication::applicationFilePath().toStdString(),
                                     state_.autostartDataRoot};
    options_ = new OptionsWindow(state_.settings(), state_.autostartEntry, autostart,
                                 {backupFolderOf(state_.dataFolder), state_.ledgerFolder()},
                                 dialogs_, this);
    connect(options_, &OptionsWindow::restoreRequested, this, &MainWindow::openRestoreBackup);
    showCentredOn(options_, this);
}

void MainWindow::openRecycleBin() {
    if (!checkAccess()) return;
    if (recycleBin_) {
        recycleBin_->fill();
        recycleBin_->raise();
        recycleBin_->activateWindow();
        return;
    }
    recycleBin_ = new RecycleBinWindow(state_.ledger, dialogs_, this);
    connect(recycleBin_, &RecycleBinWindow::restored, this, &MainWindow::showEntries);
    showCentredOn(recycleBin_, this);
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
        watchIntegrity();
        updateTitle();
        if (state_.ledger.isOpen()) {
            showEntries();
        } else {
            showNoLedger();
        }
    });
    restore->open();
}

void MainWindow::openEntryEditor(bool adding) {
    if (editor_ && editor_->isVisible()) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    const auto target = editTargetFor(adding, state_.ledger.path(), list_->currentEntryId());
    if (!target) return;
    openEditorOn(*target, nullptr);
}

bool MainWindow::openEditorOn(const EntryTarget& target, const EditorContents* draft) {
    editor_ = EntryEditorWindow::open(state_.ledger, state_.settings(), dialogs_, clock_, target,
                                      this, draft);
    if (editor_)
        connect(editor_, &EntryEditorWindow::entriesChanged, this, &MainWindow::showEntries);
    return editor_ != nullptr;
}

void MainWindow::deleteSelected() {
    DialogPrompts prompts(dialogs_, this);
    const auto deleted = deleteEntries(state_.ledger, list_->selectedEntryIds(), state_.settings(),
                                       prompts, clock_.now());
    if (!deleted) return dialogs_.showFailure(this, deleted.status().message());
    if (!*deleted) return;
    showEntries();
    if (recycleBin_) recycleBin_->fill();
}

void MainWindow::undoOrRedo(bool undo) {
    DialogPrompts prompts(dialogs_, this);
    const auto outcome = undo ? undoLastAction(state_.ledger, prompts)
                              : redoLastAction(state_.ledger, prompts, clock_.now());
    if (!outcome) dialogs_.showFailure(this, outcome.status().message());
    if (outcome && *outcome == UndoOutcome::Done) {
        showEntries();
        if (recycleBin_) recycleBin_->fill();
    } else {
        refreshUndoActions();
    }
}

void MainWindow::refreshUndoActions() {
    const EntryHistory& history = state_.ledger.history();
    undoAction_->setText(QString::fromStdString(undoCaption(history)));
    redoAction_->setText(QString::fromStdString(redoCaption(history)));
    undoAction_->setEnabled(history.nextUndo() != nullptr);
    redoAction_->setEnabled(history.nextRedo() != nullptr);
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
    // Closing the main window ends the program, whatever else is open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) window->close();
    }
    // The exit steps, in order: the ledger closed so it can be copied, the
    // pages removed, the display state kept, the window gone, then the backup.
    const std::string ledgerPath = state_.ledger.path();
    state_.ledger.close();
    reportImages_.waitForFinished();  // else they could land in the folder just removed
    removeReportFolder(htmlFolderOf(state_.dataFolder));
    const Settings settings = state_.settings();
    (void)settings.writeSetting(setting::kWindowState, std::to_string(windowStateNumber()));
    hide();
    (void)backupOnExit(settings, state_.dataFolder, ledgerPath, clock_.now());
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
        if (openEditorOn(entry.target, &entry.contents)) return true;
        // The entry is gone (the user was told): what was typed can still be added.
        return !entry.target.isNew() && openEditorOn({entry.target.ledgerPath, 0}, &entry.contents);
    };
    open.openDiaryNote = [this, ending](const DiaryDraft& note) {
        if (ending()) return false;
        openDiary();
        if (!diary_) return false;
        diary_->openNoteWindow(note.noteId)->showDraft(QString::fromStdString(note.text));
        return true;
    };
    offerKeptDrafts(draftsPath(), state_.ledger.path(), this, dialogs_, open);
}

}  // namespace pennywren
