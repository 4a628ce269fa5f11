/*
 * Writes an entry list view out as a web page or a text file and opens it on the desktop, and
 * exports entries to a CSV file the user picks. shownList copies the header titles, column widths
 * and display texts of the columns before kEntryIdColumn, in the model's row order. Write failures
 * go to Dialogs::showFailure. When the desktop cannot open the file, an informational message
 * gives the path where it was saved.
 */
#include "reports/ui/list_exports.h"

#include <QDir>
#include <QTableView>
#include <QUrl>

#include "entries/csv_transfer.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/desktop_opening.h"
#include "platform/ui/dialogs.h"
#include "reports/list_export.h"
#include "reports/stat_page.h"

namespace pennywren {

namespace {

ListTable shownList(const QTableView& list) {
    const QAbstractItemModel& model = *list.model();
    ListTable table;
    // The hidden database number is never exported.
    for (int column = 0; column < kEntryIdColumn; ++column) {
        table.titles.push_back(
            model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        table.widths.push_back(list.columnWidth(column));
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kEntryIdColumn; ++column) {
            cells.push_back(model.index(row, column).data().toString().toStdString());
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace

void showListAsPage(QWidget* owner, Dialogs& dialogs, const QTableView& list, ListPageKind kind,
                    const std::string& path) {
    const ListTable table = shownList(list);
    Status written = Status::ok();
    if (kind == ListPageKind::WebPage) {
        written = writeReportPage(path, listAsWebPage(table));
    } else {
        // Text pages are written as GB18030 bytes, and a failed conversion becomes the status
        // reported below.
        const auto bytes = utf8ToGb18030(listAsText(table));
        written = bytes ? writeFileAtomically(path, *bytes) : bytes.status();
    }
    if (!written) return dialogs.showFailure(owner, written.message());
    const QString file = QString::fromStdString(path);
    const QString failure = kind == ListPageKind::WebPage
                                ? QStringLiteral("浏览器没能打开这一页。\n文件已保存在:\n%1")
                                : QStringLiteral("文本编辑器没能打开这个文件。\n文件已保存在:\n%1");
    // The message is formatted now, so the callback carries its own text; dialogs is captured by
    // reference and has to outlive the callback.
    openInDesktop(file, owner, [owner, &dialogs, text = failure.arg(file)] {
        dialogs.showMessage(owner, QStringLiteral("提示"), text, MessageIcon::Information);
    });
}

void exportListAsCsv(QWidget* owner, Dialogs& dialogs, LedgerCursor& cursor,
                     const EntryListing& shown, CsvScope scope) {
    const QString path = dialogs.chooseFileToSave(
        owner, QStringLiteral("导出为CSV文件"), QStringLiteral("CSV 文件 (*.csv)"),
        QDir::home().filePath(QStringLiteral("收支记录.csv")));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty()) return;
    const Status exported =
        exportCsv(cursor, scope == CsvScope::WholeLedger ? nullptr : &shown, path.toStdString());
    if (!exported) return dialogs.showFailure(owner, exported.message());
    dialogs.showMessage(owner, QStringLiteral("提示"),
                        QStringLiteral("记录已导出为CSV文件:\n%1").arg(path),
                        MessageIcon::Information);
}

}  // namespace pennywren
