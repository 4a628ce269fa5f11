#pragma once

#include <cstdint>

namespace pennywren {

struct ListedEntry;

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

inline constexpr Rgb kListText = 0x000000;
inline constexpr Rgb kListBackground = 0xFFFFFF;
inline constexpr Rgb kIncomeText = 0xFF0000;          // red
inline constexpr Rgb kHighlightedExpense = 0x0088FF;  // blue, in the one-off views
inline constexpr Rgb kOddRowStripe = 0xFCFCFE;        // RGB(252, 252, 254)

struct CellPaint {
    Rgb text;
    Rgb background;
    friend bool operator==(const CellPaint&, const CellPaint&) = default;
};

// How a cell of the entry list is painted, worked out when it is painted so
// that no colours are kept per row: an income row's amount and description
// red on white, an expense blue on white in the one-off views, every other
// cell in the list's colours, on the row stripe once stripes are on. `entry`
// is null for the empty and the totals row.
CellPaint cellPaint(const ListedEntry* entry, bool oneOffView, int row, int column, bool stripes);

}  // namespace pennywren
