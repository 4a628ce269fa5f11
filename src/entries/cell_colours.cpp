/*
 * Works out a cell's colours from its entry, view, row and column alone, at each call.
 */
#include "entries/cell_colours.h"

#include "entries/entry_listing.h"
#include "ledger/conversions.h"

namespace pennywren {

CellPaint cellPaint(const ListedEntry* entry, bool oneOffView, int row, int column, bool stripes) {
    if (entry) {
        // An Entry with a zero expense counts as income here, so a row with neither amount also
        // gets red in columns 3 and 5.
        const bool expense = isNonZeroAmount(entry->expense);
        if (!expense && (column == 3 || column == 5)) return {kIncomeText, kListBackground};
        if (expense && oneOffView && column == 2) return {kHighlightedExpense, kListBackground};
    }
    if (!stripes) return {kListText, kListBackground};
    return {kListText, row % 2 == 0 ? kListBackground : kOddRowStripe};
}

}  // namespace pennywren
