/*
 * Builds a QFileDialog for opening a file, saving one, or choosing a folder, set to the detailed
 * list. When Qt's own widget dialog is used, its window and columns are widened for typical
 * entries. chosenPath then runs it modally and reads the choice.
 */
#include "platform/ui/file_dialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QLocale>
#include <QTreeView>

#include "platform/ui/column_widths.h"

namespace pennywren {

std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, FileChoice choice, const QString& caption,
                                        const QString& filter, const QString& start) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, start, filter);
    switch (choice) {
        case FileChoice::Open:
            dialog->setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChoice::Save:
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            break;
        case FileChoice::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    dialog->setViewMode(QFileDialog::Detail);
    // Only Qt's own dialog has a list to size; a desktop's dialog sizes its own.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Only grows the window to at least 860 by 500, never shrinks it.
        dialog->resize(std::max(dialog->width(), 860), std::max(dialog->height(), 500));
        // A sample timestamp in the locale's short format, so the date column fits dates as this
        // locale writes them.
        const QString date =
            QLocale().toString(QDateTime({2026, 12, 31}, {23, 59}), QLocale::ShortFormat);
        sizeColumnsForSamples(
            list,
            {QString(), QStringLiteral("1023.9 KB"), QStringLiteral("OpenDocument 电子表格"), date},
            0);
    }
    return dialog;
}

QString chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives the empty text when nothing is selected.
    return dialog.selectedFiles().value(0);
}

}  // namespace pennywren
