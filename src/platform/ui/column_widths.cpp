/*
 * Gives each sampled column a starting width from its header hint or its sample text, whichever is
 * wider, then hands the leftover width to one column.
 */
#include "platform/ui/column_widths.h"

#include <QHeaderView>
#include <QTreeView>

namespace pennywren {

void sizeColumnsForSamples(QTreeView* list, const QStringList& samples, int stretchColumn) {
    constexpr int kCellMargins = 24;  // the cell's padding and a little air
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    for (int column = 0; column < samples.size(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        const int sample = list->fontMetrics().horizontalAdvance(samples[column]) + kCellMargins;
        // Example: a header hint of 60 and a sample measuring 80 pixels gives max(60, 80 + 24) =
        // 104.
        list->setColumnWidth(column, std::max(header->sectionSizeHint(column), sample));
    }
    header->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}

}  // namespace pennywren
