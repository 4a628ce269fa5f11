/*
 * A dialog listing the person names kept in the ledger's frequency data, numbered in order, with
 * buttons to add one or delete one. Every action first calls ledger_.confirm(ledgerPath_) so it
 * works on the ledger the dialog opened on. Failures are shown through dialogs_, and the list is
 * then filled again from the ledger. The switch subscription closes the dialog when another ledger
 * becomes current, and done() refills the editor's person choices however the dialog ends.
 */
#include "entries/ui/names_editor_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "entries/frequency_learning.h"
#include "entries/ui/entry_editor_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

NamesEditorWindow::NamesEditorWindow(CurrentLedger& ledger, std::string ledgerPath,
                                     Dialogs& dialogs, EntryEditorWindow* editor)
    : QDialog(editor),
      ledger_(ledger),
      ledgerPath_(std::move(ledgerPath)),
      dialogs_(dialogs),
      editor_(editor),
      list_(new QTreeWidget(this)),
      deleteButton_(new QPushButton(QStringLiteral("删除(&D)"), this)),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("namesEditor");
    setWindowTitle(QStringLiteral("编辑常用名字"));
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);

    list_->setObjectName("namesList");
    list_->setAccessibleName(QStringLiteral("常用名字"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名字")});
    list_->setColumnWidth(0, 50);
    list_->setColumnWidth(1, 150);
    auto* add = new QPushButton(QStringLiteral("添加(A)"), this);
    auto* quit = new QPushButton(QStringLiteral("退出(&E)"), this);
    add->setObjectName("addButton");
    deleteButton_->setObjectName("deleteButton");
    quit->setObjectName("closeButton");
    connect(add, &QPushButton::clicked, this, &NamesEditorWindow::addName);
    connect(deleteButton_, &QPushButton::clicked, this, &NamesEditorWindow::deleteName);
    // Quitting rejects, which still passes through done().
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { deleteButton_->setEnabled(!list_->selectedItems().isEmpty()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(deleteButton_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(240, 300);
    fillNames();
}

void NamesEditorWindow::fillNames() {
    // The list is cleared first, so a failed confirm leaves it empty rather than showing stale
    // names.
    list_->clear();
    if (Status current = ledger_.confirm(ledgerPath_); !current) {
        return dialogs_.showFailure(this, current.message());
    }
    const auto names = listPersonNames(ledger_.frequencyCursor());
    // After a read failure the message is shown and the loop walks an empty vector.
    if (!names) dialogs_.showFailure(this, names.status().message());
    for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        // Empty names are skipped, and numbers come from the item count, so they stay consecutive:
        // "A", "", "B" become 1 A and 2 B.
        if (name.empty()) continue;
        new QTreeWidgetItem(
            list_, {QString::number(list_->topLevelItemCount() + 1), QString::fromStdString(name)});
    }
    // Nothing is selected after a refill, so this disables delete.
    deleteButton_->setEnabled(!list_->selectedItems().isEmpty());
}

void NamesEditorWindow::addName() {
    const QString name = dialogs_.askText(this, QStringLiteral("请输入名字"), false);
    // An empty answer adds nothing.
    if (name.isEmpty()) return;
    Status learned = ledger_.confirm(ledgerPath_);
    // learnPersonName runs only when confirm succeeded, so a single failure message is shown
    // either way.
    if (learned) learned = learnPersonName(ledger_.frequencyCursor(), name.toStdString());
    if (!learned) {
        dialogs_.showFailure(this, learned.message());
    }
    fillNames();
}

void NamesEditorWindow::deleteName() {
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    // Only the first selected item is deleted; column 1 holds its name.
    const std::string name = selected.front()->text(1).toStdString();
    if (!name.empty()) {
        Status deleted = ledger_.confirm(ledgerPath_);
        if (deleted) deleted = deletePersonName(ledger_.frequencyCursor(), name);
        if (!deleted) {
            dialogs_.showFailure(this, deleted.message());
        }
    }
    // The list is refilled even after a failure, so it shows what the ledger holds.
    fillNames();
}

void NamesEditorWindow::done(int result) {
    // editor_ is a QPointer, so an editor already gone is skipped.
    if (editor_) editor_->fillPersonChoices();
    QDialog::done(result);
}

}  // namespace pennywren
