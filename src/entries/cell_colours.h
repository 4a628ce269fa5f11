#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace pennywren {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

inline constexpr Rgb kListText = 0x000000;
inline constexpr Rgb kListBackground = 0xFFFFFF;
inline constexpr Rgb kIncomeText = 0xFF0000;          // red
inline constexpr Rgb kHighlightedExpense = 0x0088FF;  // blue, in the one-off views
inline constexpr Rgb kOddRowStripe = 0xFCFCFE;        // RGB(252, 252, 254)

// Per-cell colours of the entry list, and its row stripes.
class CellColours {
  public:
    struct Paint {
        Rgb text;
        Rgb background;
    };

    // Sets one cell's colours; the list's own colours remove its entry.
    void setCellColour(int row, int column, Rgb text, Rgb background = kListBackground);
    void setRowStripes(Rgb even, Rgb odd, Rgb text);
    // Removes every cell's colours; the stripes stay as they were.
    void clearCells() { cells_.clear(); }

    // How the cell is painted: its own entry, else the stripe, else the list's colours.
    Paint paintOf(int row, int column) const;
    bool hasEntry(int row, int column) const;

  private:
    static std::uint64_t key(int row, int column) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
               static_cast<std::uint32_t>(column);
    }

    std::unordered_map<std::uint64_t, Paint> cells_;
    struct Stripes {
        Rgb even;
        Rgb odd;
        Rgb text;
    };
    std::optional<Stripes> stripes_;
};

}  // namespace pennywren
