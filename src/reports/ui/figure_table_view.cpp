/*
 * Creates read-only tables of figures and fills them from a FigureTable. newFigureTableView sets a
 * table to single whole-row selection, stretched columns, and no row header. showFigureTable
 * replaces all headers and cells. A cell whose exact text differs from its shown text also carries
 * the exact text as tooltip and accessible text, so the value is not lost to a screen reader.
 */
#include "reports/ui/figure_table_view.h"

#include <QHeaderView>
#include <QTableWidget>

namespace pennywren {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QTableWidget* newFigureTableView(const char* name, QWidget* parent) {
    auto* view = new QTableWidget(parent);
    view->setObjectName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves focus out of the table instead of from cell to cell.
    view->setTabKeyNavigation(false);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // A few columns of short figures: they share the width rather than leave
    // the names cramped beside one wide column.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return view;
}

void showFigureTable(QTableWidget* view, const FigureTable& table, const QString& name) {
    // Clearing removes the old items and header labels before the new sizes are set.
    view->clear();
    view->setColumnCount(static_cast<int>(table.columns.size()));
    view->setRowCount(static_cast<int>(table.rows.size()));
    QStringList headers;
    for (const std::string& column : table.columns) headers << qt(column);
    view->setHorizontalHeaderLabels(headers);
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        // Each row fills as many cells as it has entries.
        for (std::size_t column = 0; column < table.rows[row].size(); ++column) {
            const FigureCell& cell = table.rows[row][column];
            auto* item = new QTableWidgetItem(qt(cell.shown));
            // When shown and exact match, the cell needs no tooltip or separate accessible text.
            if (cell.exact != cell.shown) {
                item->setToolTip(qt(cell.exact));
                item->setData(Qt::AccessibleTextRole, qt(cell.exact));
            }
            view->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
    view->setAccessibleName(name);
    view->setAccessibleDescription(qt(table.summary));
    // Gives keyboard users a starting row only when no cell is current and the table has rows.
    if (view->currentRow() < 0 && view->rowCount() > 0) view->setCurrentCell(0, 0);
}

}  // namespace pennywren
