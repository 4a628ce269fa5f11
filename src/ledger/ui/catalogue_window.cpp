/*
 * Dialog that lists the ledgers in the current folder, old-format ones included, and lets the user
 * create, edit, delete or switch to one. fillCatalogue rebuilds the list from listLedgers and the
 * optional old-ledger lister. Each selection change runs updateButtons, which enables only the
 * actions the selected row allows. Actions go through switchLedger, mayEditLedger and
 * deleteLedger, with DialogPrompts for questions and dialogs_ for failures. Whatever way the
 * dialog closes, done reattaches the current ledger first.
 */
#include "ledger/ui/catalogue_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ledger/ledger_catalogue.h"
#include "ledger/ledger_editor.h"
#include "ledger/ui/ledger_editor_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// Column order of the list; kPath stays hidden and carries the full path that selectedPath hands
// to every action.
enum Column { kName, kFileName, kProtection, kPath, kProblem };

// Room for the reason a file cannot be opened, shown only when one cannot.
constexpr int kProblemWidth = 420;

}  // namespace

CatalogueWindow::CatalogueWindow(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                                 QWidget* parent, OldLedgers oldLedgers)
    : QDialog(parent),
      ledger_(ledger),
      settings_(std::move(settings)),
      dialogs_(dialogs),
      oldLedgers_(std::move(oldLedgers)),
      list_(new QTreeWidget(this)),
      editButton_(new QPushButton(QStringLiteral("编辑"), this)),
      deleteButton_(new QPushButton(QStringLiteral("删除"), this)),
      switchButton_(new QPushButton(QStringLiteral("确定(&A)"), this)) {
    setObjectName("catalogueWindow");
    setWindowTitle(QStringLiteral("请选择帐本 (软件目录\\Data\\)"));
    paintBackground(this);
    resize(440, 320);

    list_->setObjectName("ledgerList");
    list_->setAccessibleName(QStringLiteral("帐本列表"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("帐本名称"), QStringLiteral("数据库名称"),
                            QStringLiteral("授权等级"), QStringLiteral("FilePath"),
                            QStringLiteral("无法打开的原因")});
    list_->setColumnWidth(kName, 200);
    list_->setColumnWidth(kFileName, 120);
    list_->setColumnWidth(kProtection, 80);
    list_->setColumnHidden(kPath, true);
    list_->setColumnWidth(kProblem, kProblemWidth);

    auto* createButton = new QPushButton(QStringLiteral("新建"), this);
    auto* closeButton = new QPushButton(QStringLiteral("退出(&E)"), this);
    createButton->setObjectName("createButton");
    editButton_->setObjectName("editButton");
    deleteButton_->setObjectName("deleteButton");
    switchButton_->setObjectName("switchButton");
    closeButton->setObjectName("closeButton");
    // Enter switches to the selected ledger.
    switchButton_->setDefault(true);

    connect(createButton, &QPushButton::clicked, this, &CatalogueWindow::createLedger);
    connect(editButton_, &QPushButton::clicked, this, &CatalogueWindow::editSelected);
    connect(deleteButton_, &QPushButton::clicked, this, &CatalogueWindow::deleteSelected);
    connect(switchButton_, &QPushButton::clicked, this, &CatalogueWindow::switchToSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CatalogueWindow::updateButtons);
    // A double click edits, or for old or unopenable rows switches instead, as editSelected
    // decides.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &CatalogueWindow::editSelected);

    auto* hint = new QLabel(QStringLiteral("如果家里有多个宝宝,可选择<新建>帐本"), this);
    hint->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {createButton, editButton_, deleteButton_, switchButton_, closeButton}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    fillCatalogue();
}

void CatalogueWindow::fillCatalogue() {
    list_->clear();
    const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowRight);
    // Old-format ledgers are added only when a lister was given.
    const std::vector<CatalogueRow> rows = withOldLedgers(
        listLedgers(ledger_.folder()),
        oldLedgers_.list ? oldLedgers_.list(ledger_.folder()) : std::vector<CatalogueRow>());
    bool anyProblem = false;
    for (const CatalogueRow& row : rows) {
        auto* item = new QTreeWidgetItem(list_);
        // The old-format flag rides on the name column's user data and is read back by
        // selectedIsOld.
        item->setData(kName, Qt::UserRole, row.oldFormat);
        item->setIcon(kName, arrow);
        item->setText(kName, QString::fromStdString(row.name));
        item->setText(kFileName, QString::fromStdString(row.fileName));
        item->setText(kProtection, QString::fromStdString(row.protection));
        item->setText(kPath, QString::fromStdString(row.path));
        item->setText(kProblem, QString::fromStdString(row.problem));
        // The tooltip shows reasons too long for the column.
        item->setToolTip(kProblem, item->text(kProblem));
        anyProblem = anyProblem || !row.problem.empty();
        // The ledger now open is selected and scrolled into view.
        if (row.path == ledger_.path()) {
            list_->setCurrentItem(item);
            list_->scrollToItem(item);
        }
    }
    // The reason column appears only when some row has a reason.
    list_->setColumnHidden(kProblem, !anyProblem);
    // Wide enough to read the reasons without scrolling sideways.
    constexpr int kFrame = 40;
    // Only widens the window, to the visible columns' total width plus 40 pixels; columns of 200,
    // 120, 80 and 420 need at least 860.
    if (anyProblem) resize(std::max(width(), list_->header()->length() + kFrame), height());
    // The buttons are recomputed for whatever selection the rebuild left.
    updateButtons();
}

QString CatalogueWindow::selectedPath() const {
    const auto selected = list_->selectedItems();
    // Empty when nothing is selected; only the first selected row counts.
    return selected.isEmpty() ? QString() : selected.front()->text(kPath);
}

QString CatalogueWindow::selectedProblem() const {
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text(kProblem);
}

bool CatalogueWindow::selectedIsOld() const {
    const auto selected = list_->selectedItems();
    return !selected.isEmpty() && selected.front()->data(kName, Qt::UserRole).toBool();
}

void CatalogueWindow::updateButtons() {
    const bool any = !list_->selectedItems().isEmpty();
    switchButton_->setEnabled(any);
    // An old ledger is migrated before anything else is done with it, and a
    // file that cannot be opened can be neither edited nor checked for its password.
    for (QPushButton* button : {editButton_, deleteButton_})
        button->setEnabled(any && !selectedIsOld() && selectedProblem().isEmpty());
}

void CatalogueWindow::switchToSelected() {
    // An unopenable row only shows its reason.
    if (!selectedProblem().isEmpty())
        return dialogs_.showFailure(this, selectedProblem().toStdString());
    // An old ledger must migrate first; a false result stops here with the dialog still open.
    if (selectedIsOld() && !oldLedgers_.migrate(selectedPath().toStdString())) return;
    DialogPrompts prompts(dialogs_, this);
    const auto switched = switchLedger(ledger_, settings_, selectedPath().toStdString(), prompts);
    // An error from switchLedger is shown; a false result ends quietly with the dialog still open.
    if (!switched) return dialogs_.showFailure(this, switched.status().message());
    if (!*switched) return;
    // Listeners hear of the switch before accept closes the dialog and, through done, reattaches
    // the ledger.
    emit ledgerSwitched();
    accept();
}

void CatalogueWindow::editSelected() {
    // A double click on an old one, or on one that cannot be opened.
    if (selectedIsOld() || !selectedProblem().isEmpty()) return switchToSelected();
    const QString path = selectedPath();
    DialogPrompts prompts(dialogs_, this);
    // mayEditLedger may ask through the prompts; only a true result opens the editor.
    const auto allowed = mayEditLedger(path.toStdString(), prompts);
    if (!allowed) return dialogs_.showFailure(this, allowed.status().message());
    if (*allowed) openEditor(false, path);
}

void CatalogueWindow::createLedger() { openEditor(true, QString()); }

void CatalogueWindow::openEditor(bool create, const QString& path) {
    const auto mode = create ? LedgerEditorMode::Create : LedgerEditorMode::Edit;
    auto* editor =
        new LedgerEditorWindow(mode, ledger_.folder(), path.toStdString(), dialogs_, this);
    // The editor deletes itself when closed, and only an accepted edit refills the list.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, &CatalogueWindow::fillCatalogue);
    // open() shows the editor window-modal and returns at once.
    editor->open();
}

void CatalogueWindow::deleteSelected() {
    DialogPrompts prompts(dialogs_, this);
    const auto deleted = deleteLedger(ledger_, selectedPath().toStdString(), prompts);
    if (!deleted) return dialogs_.showFailure(this, deleted.status().message());
    // The list is rebuilt only when deleteLedger reports a deletion.
    if (*deleted) fillCatalogue();
}

void CatalogueWindow::done(int result) {
    // Runs on accept and reject alike; a reattach failure is shown, but the dialog still closes.
    if (Status attached = ledger_.reattach(); !attached)
        dialogs_.showFailure(this, attached.message());
    QDialog::done(result);
}

}  // namespace pennywren
