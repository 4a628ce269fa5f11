#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pennywren {

// One cell of a table of figures: what it shows, and the amount it was cut
// from when it shows a whole number (else the same text).
struct FigureCell {
    std::string shown;
    std::string exact;
};

// The figures of a chart or report as rows of text, to be read instead of
// looked at: a name column, then the figures of each row.
struct FigureTable {
    std::vector<std::string> columns;
    std::vector<std::vector<FigureCell>> rows;
    std::string summary;  // "3 项, 合计 1045.5"
};

// A cell of text that is no amount.
FigureCell textCell(std::string text);
// A whole amount shown as such, with the amount it was cut from.
FigureCell amountCell(double whole, double exact);
// The first rows as they are shown, for a screen reader to say in one go:
// "妈妈 315 52.9%, 爸爸 280 47.1%", and "等 12 项" after the last one said
// when there are more.
std::string spokenRows(const FigureTable& table, std::size_t limit);

}  // namespace pennywren
