/*
 * Shows the backups found in backupFolder_ in a four-column tree, one row per backup, with each
 * backup's path kept in the first column's UserRole data. The first row starts selected, and the
 * restore button is enabled only when at least one row exists. Pressing the button or activating a
 * row restores the current backup into ledgerFolder_, emits restored with the new ledger's path
 * and accepts the dialog. A failure shows its message and leaves the dialog open so that another
 * backup can be tried.
 */
#include "app/ui/restore_backup_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/backups.h"
#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "platform/ui/button_row.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// Below 1 MiB the size is rounded up to whole KB: 1 byte shows "1 KB", 1536 bytes show "2 KB" and
// 0 shows "0 KB". From 1048576 bytes upward it shows MB with one decimal, so 1572864 bytes show
// "1.5 MB".
QString sizeText(long long bytes) {
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

}  // namespace

RestoreBackupWindow::RestoreBackupWindow(std::string backupFolder, std::string ledgerFolder,
                                         Dialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      backupFolder_(std::move(backupFolder)),
      ledgerFolder_(std::move(ledgerFolder)),
      dialogs_(dialogs),
      list_(new QTreeWidget(this)) {
    setObjectName("restoreBackupWindow");
    setWindowTitle(QStringLiteral("恢复备份"));
    paintBackground(this);
    resize(640, 360);
    auto* hint = new QLabel(
        QStringLiteral("选择一个备份, 它将恢复为一个新的帐本, 当前帐本保持不变。"), this);
    hint->setWordWrap(true);
    list_->setObjectName("backupList");
    list_->setAccessibleName(QStringLiteral("备份列表"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("大小"),
                            QStringLiteral("记录数"), QStringLiteral("帐本")});
    // Column widths come from sample texts of the widest values expected in each column rather
    // than from the rows, so they stay the same with an empty list.
    sizeColumnsForSamples(list_,
                          {QStringLiteral("2026/12/31 23:59:59"), QStringLiteral("999.9 MB"),
                           QStringLiteral("9999999"), QString()},
                          3);
    for (const BackupFile& backup : listBackups(backupFolder_)) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, QString::fromStdString(timestampText(backup.made)));
        row->setText(1, sizeText(backup.bytes));
        row->setText(
            2, backup.entries < 0 ? QStringLiteral("无法读取") : QString::number(backup.entries));
        row->setText(3, QString::fromStdString(backup.ledgerName));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The path is stored here and read back by restoreChosen, so the row's visible texts never
        // have to be parsed.
        row->setData(0, Qt::UserRole, QString::fromStdString(backup.path));
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));

    auto* restore = new QPushButton(QStringLiteral("恢复(&R)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&E)"), this);
    restore->setObjectName("restoreButton");
    restore->setEnabled(list_->topLevelItemCount() > 0);
    connect(restore, &QPushButton::clicked, this, &RestoreBackupWindow::restoreChosen);
    connect(list_, &QTreeWidget::itemActivated, this, &RestoreBackupWindow::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(list_, 1);
    layout->addLayout(rightAlignedButtons({restore, close}));
}

void RestoreBackupWindow::restoreChosen() {
    const QTreeWidgetItem* chosen = list_->currentItem();
    // With an empty list there is no current item, and an activation or click does nothing.
    if (!chosen) return;
    const auto made =
        restoreBackup(chosen->data(0, Qt::UserRole).toString().toStdString(), ledgerFolder_);
    if (!made) return dialogs_.showFailure(this, made.status().message());
    emit restored(QString::fromStdString(*made));
    accept();
}

}  // namespace pennywren
