#pragma once

#include <QString>

#include "reports/figure_table.h"

class QTableWidget;
class QWidget;

namespace pennywren {

// A read-only table of figures that Tab reaches and leaves (arrows move within
// it) and that a screen reader reads cell by cell. A whole amount cut from a
// sum keeps the sum in its tooltip and its accessible name.
QTableWidget* newFigureTableView(const char* name, QWidget* parent);
// Shows the table under the accessible name; its description is the table's
// summary.
void showFigureTable(QTableWidget* view, const FigureTable& table, const QString& name);

}  // namespace pennywren
