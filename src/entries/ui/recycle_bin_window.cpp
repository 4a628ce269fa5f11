#include "entries/ui/recycle_bin_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "entries/recycle_bin.h"
#include "ledger/conversions.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

QString amountText(double amount) {
    return isNonZeroAmount(amount) ? QString::fromStdString(numberText(amount)) : QString();
}

}  // namespace

RecycleBinWindow::RecycleBinWindow(CurrentLedger& ledger, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      dialogs_(dialogs),
      list_(new QTreeWidget(this)),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("recycleBinWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("回收站"));
    paintBackground(this);
    resize(760, 420);
    list_->setObjectName("binList");
    list_->setAccessibleName(QStringLiteral("已删除的记录"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("事件日期"),
                            QStringLiteral("支出金额"), QStringLiteral("收入金额"),
                            QStringLiteral("经手人"), QStringLiteral("备注"),
                            QStringLiteral("删除时间")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(5, QHeaderView::Stretch);

    auto* restore = new QPushButton(QStringLiteral("恢复(&R)"), this);
    auto* purge = new QPushButton(QStringLiteral("彻底删除(&D)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&E)"), this);
    restore->setObjectName("restoreEntryButton");
    purge->setObjectName("purgeEntryButton");
    connect(restore, &QPushButton::clicked, this, &RecycleBinWindow::restoreChosen);
    connect(purge, &QPushButton::clicked, this, &RecycleBinWindow::purgeChosen);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(rightAlignedButtons({restore, purge, close}));
    fill();
}

void RecycleBinWindow::fill() {
    list_->clear();
    const auto bin = listBin(ledger_.cursor());
    if (!bin) return dialogs_.showFailure(this, bin.status().message());
    for (const BinnedEntry& item : *bin) {
        auto* row = new QTreeWidgetItem(list_);
        row->setData(0, Qt::UserRole, item.binId);
        row->setText(0, QString::number(item.entry.id));
        row->setText(1, QString::fromStdString(item.entry.dateText.substr(0, 10)));
        row->setText(2, amountText(item.entry.expense));
        row->setText(3, amountText(item.entry.income));
        row->setText(4, QString::fromStdString(item.entry.person));
        row->setText(5, QString::fromStdString(item.entry.note));
        row->setText(6, QString::fromStdString(item.deletedAt));
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

void RecycleBinWindow::restoreChosen() {
    bool restored = false;
    for (QTreeWidgetItem* row : list_->selectedItems()) {
        const auto back =
            restoreBinnedEntry(ledger_, ledgerPath_, row->data(0, Qt::UserRole).toLongLong());
        if (!back) {
            dialogs_.showFailure(this, back.status().message());
            break;
        }
        restored = true;
    }
    fill();
    if (restored) emit entriesRestored();
}

void RecycleBinWindow::purgeChosen() {
    std::vector<long long> chosen;
    for (QTreeWidgetItem* row : list_->selectedItems()) {
        chosen.push_back(row->data(0, Qt::UserRole).toLongLong());
    }
    DialogPrompts prompts(dialogs_, this);
    const auto purged = purgeBinnedEntries(ledger_, ledgerPath_, chosen, prompts);
    if (!purged) dialogs_.showFailure(this, purged.status().message());
    fill();
}

}  // namespace pennywren
