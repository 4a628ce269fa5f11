/*
 * Builds FigureTable cells and reads a table's first rows aloud as one line. Text cells hold the
 * same text twice; amount cells pair the whole number with the exact one.
 */
#include "reports/figure_table.h"

#include "ledger/conversions.h"

namespace pennywren {

FigureCell textCell(std::string text) {
    FigureCell cell{std::move(text), std::string()};
    cell.exact = cell.shown;
    return cell;
}

FigureCell amountCell(double whole, double exact) { return {numberText(whole), numberText(exact)}; }

std::string spokenRows(const FigureTable& table, std::size_t limit) {
    std::string spoken;
    for (std::size_t row = 0; row < table.rows.size() && row < limit; ++row) {
        if (row > 0) spoken += ", ";
        for (std::size_t cell = 0; cell < table.rows[row].size(); ++cell) {
            if (cell > 0) spoken += ' ';
            spoken += table.rows[row][cell].shown;
        }
    }
    // With 12 rows and a limit of 2, the two rows are followed by ", 等 12 项", the full count.
    if (table.rows.size() > limit) spoken += ", 等 " + std::to_string(table.rows.size()) + " 项";
    return spoken;
}

}  // namespace pennywren
