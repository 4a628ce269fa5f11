#include "entries/cell_colours.h"

namespace pennywren {

void CellColours::setCellColour(int row, int column, Rgb text, Rgb background) {
    if (text == kListText && background == kListBackground) {
        cells_.erase(key(row, column));
    } else {
        cells_[key(row, column)] = {text, background};
    }
}

void CellColours::setRowStripes(Rgb even, Rgb odd, Rgb text) {
    stripes_ = Stripes{even, odd, text};
}

CellColours::Paint CellColours::paintOf(int row, int column) const {
    if (const auto found = cells_.find(key(row, column)); found != cells_.end())
        return found->second;
    if (stripes_) return {stripes_->text, row % 2 == 0 ? stripes_->even : stripes_->odd};
    return {kListText, kListBackground};
}

bool CellColours::hasEntry(int row, int column) const { return cells_.count(key(row, column)) > 0; }

}  // namespace pennywren
