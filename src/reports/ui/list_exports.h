#pragma once

#include <string>

#include "entries/entry_listing.h"
#include "ledger/ledger_store.h"

class QTableView;
class QWidget;

namespace pennywren {

class Dialogs;

enum class ListPageKind { WebPage, Text };
enum class CsvScope { ShownView, WholeLedger };

// "以网页形式显示" / "以文本形式显示": the list as the view shows it (its
// columns' titles, widths and texts), written into `path` and opened in the
// desktop's browser or text editor; where none opens it, the user is told
// where the file is.
void showListAsPage(QWidget* owner, Dialogs& dialogs, const QTableView& list, ListPageKind kind,
                    const std::string& path);

// "导出为CSV文件...": the Entries of the shown view, or of the whole ledger,
// into a file the user chooses; says where it went.
void exportListAsCsv(QWidget* owner, Dialogs& dialogs, LedgerCursor& cursor,
                     const EntryListing& shown, CsvScope scope);

}  // namespace pennywren
