#include "app/ui/main_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/program_state.h"
#include "app/startup.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_access.h"
#include "ledger/ui/catalogue_window.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

constexpr QSize kDesignSize(890, 591);

}  // namespace

MainWindow::MainWindow(ProgramState& state, Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent),
      state_(state),
      dialogs_(dialogs),
      clock_(clock),
      dateLabel_(new QLabel(this)),
      quickMenu_(new QMenu(this)),
      entryList_(new QTableView(this)) {
    setObjectName("mainWindow");
    paintBackground(this);
    resize(kDesignSize);

    dateLabel_->setObjectName("dateLabel");
    entryList_->setObjectName("entryList");
    entryList_->setAccessibleName(QStringLiteral("记录列表"));
    entryList_->verticalHeader()->hide();

    quickMenu_->setObjectName("quickMenu");
    QAction* catalogue = quickMenu_->addAction(QStringLiteral("帐户管理"));
    catalogue->setObjectName("catalogueAction");
    connect(catalogue, &QAction::triggered, this, &MainWindow::openCatalogue);
    auto* quickMenuLink = new QToolButton(this);
    quickMenuLink->setObjectName("quickMenuLink");
    quickMenuLink->setText(QStringLiteral("快速菜单▼"));
    quickMenuLink->setAutoRaise(true);
    quickMenuLink->setCursor(Qt::PointingHandCursor);
    quickMenuLink->setMenu(quickMenu_);
    quickMenuLink->setPopupMode(QToolButton::InstantPopup);
    // The caption carries its own arrow.
    quickMenuLink->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(quickMenuLink);
    top->addWidget(dateLabel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(entryList_, 1);
}

void MainWindow::startUp() {
    if (Status opened = openCurrentLedger(state_); !opened) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("帐本文件无法打开:\n%1").arg(QString::fromStdString(opened.message())),
            MessageIcon::Critical);
    }
    dateLabel_->setText(QString::fromStdString(todayText(clock_.now())));
    updateTitle();
    if (state_.ledger.isConnected()) checkAccess();
}

bool MainWindow::checkAccess() {
    DialogPrompts prompts(dialogs_, this);
    const auto access = checkLedgerAccess(state_, prompts);
    if (!access) {
        dialogs_.showMessage(this, QStringLiteral("提示"),
                             QString::fromStdString(access.status().message()),
                             MessageIcon::Warning);
        return false;
    }
    return *access;
}

void MainWindow::updateTitle() { setWindowTitle(QString::fromStdString(titleText(state_))); }

void MainWindow::openCatalogue() {
    auto* catalogue = new CatalogueWindow(state_, dialogs_, this);
    catalogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(catalogue, &CatalogueWindow::ledgerSwitched, this, [this] {
        updateTitle();
        checkAccess();
    });
    catalogue->open();
}

}  // namespace pennywren
