#include "reports/figure_table.h"

#include "ledger/conversions.h"

namespace pennywren {

FigureCell textCell(std::string text) {
    FigureCell cell{std::move(text), std::string()};
    cell.exact = cell.shown;
    return cell;
}

FigureCell amountCell(double whole, double exact) { return {numberText(whole), numberText(exact)}; }

}  // namespace pennywren
