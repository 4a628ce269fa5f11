/*
 * Lists a bin's deleted entries in a multi-selection tree and restores or purges the selected
 * ones. The subclass supplies the rows and carries out each step through binRows, restoreOne and
 * purge. Each row carries its bin id in column 0 under Qt::UserRole. Both actions read the ids
 * from the selection, act, and then call fill to rebuild the list. The restore and purge buttons
 * are enabled only while something is selected.
 */
#include "platform/ui/bin_window.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/button_row.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

BinWindow::BinWindow(const QString& title, const QString& listName, const QStringList& columns,
                     const QStringList& samples, int stretchColumn, Dialogs& dialogs,
                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      dialogs_(dialogs),
      list_(new QTreeWidget(this)),
      restore_(new QPushButton(QStringLiteral("恢复(&R)"), this)),
      purge_(new QPushButton(QStringLiteral("彻底删除(&D)"), this)) {
    // Closing deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    paintBackground(this);
    resize(760, 420);
    closeOnEscapeAndCloseKey(this);
    list_->setObjectName("binList");
    list_->setAccessibleName(listName);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels(columns);
    sizeColumnsForSamples(list_, samples, stretchColumn);

    auto* close = new QPushButton(QStringLiteral("关闭(&E)"), this);
    restore_->setObjectName("restoreButton");
    purge_->setObjectName("purgeButton");
    connect(restore_, &QPushButton::clicked, this, &BinWindow::restoreChosen);
    connect(purge_, &QPushButton::clicked, this, &BinWindow::purgeChosen);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Nothing chosen, nothing to act on.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &BinWindow::enableActions);
    // Run once now, so both buttons start disabled on the empty list.
    enableActions();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(rightAlignedButtons({restore_, purge_, close}));
}

void BinWindow::enableActions() {
    const bool chosen = !list_->selectedItems().isEmpty();
    restore_->setEnabled(chosen);
    purge_->setEnabled(chosen);
}

void BinWindow::fill() {
    list_->clear();
    const auto rows = binRows();
    // On failure the list stays empty and the message is shown.
    if (!rows) return dialogs_.showFailure(this, rows.status().message());
    for (const Row& row : *rows) {
        auto* item = new QTreeWidgetItem(list_, row.texts);
        item->setData(0, Qt::UserRole, row.binId);
    }
    // Making the first row current also selects it under extended selection, so a non-empty bin
    // opens with both actions enabled.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    enableActions();
}

void BinWindow::restoreChosen() {
    bool restoredAny = false;
    for (QTreeWidgetItem* item : list_->selectedItems()) {
        // Restoring stops at the first failure; rows restored before it stay restored and still
        // count toward the signal.
        if (Status back = restoreOne(item->data(0, Qt::UserRole).toLongLong()); !back) {
            dialogs_.showFailure(this, back.message());
            break;
        }
        restoredAny = true;
    }
    // The list is rebuilt even after a failure, so it shows what is still in the bin.
    fill();
    if (restoredAny) emit restored();
}

void BinWindow::purgeChosen() {
    // The ids are all gathered first and handed to purge in one call.
    std::vector<long long> chosen;
    for (QTreeWidgetItem* item : list_->selectedItems()) {
        chosen.push_back(item->data(0, Qt::UserRole).toLongLong());
    }
    DialogPrompts prompts(dialogs_, this);
    const auto purged = purge(chosen, prompts);
    // A declined question is no failure: purge then gives false, nothing is shown and only the
    // list is refreshed.
    if (!purged) dialogs_.showFailure(this, purged.status().message());
    fill();
}

}  // namespace pennywren
