#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "reports/stat_page.h"

namespace pennywren {

// The groupings of the list tabs.
enum class Grouping { Year, Month, Day };

// One group's key (YYYY, YYYY/MM or YYYY/MM/DD) and whole sums.
struct GroupTotal {
    std::string key;
    double expense = 0;
    double income = 0;
};

// Every group with Entries, oldest first, sums cut after reading them through
// their number text.
Result<std::vector<GroupTotal>> groupTotals(LedgerCursor& cursor, Grouping grouping);

// The list page of a grouping ("tongji.htm", "tongji2.htm", "tongji3.htm"):
// rows labelled 2024年, 2024年03月 or 2024年03月05日, without colour or link.
std::string groupListPage(const std::vector<GroupTotal>& totals, Grouping grouping);

// The day bar chart of tab 1: 31 values for the chosen month, expense or income.
struct DayChart {
    std::array<double, 31> values{};
    std::string seriesName;  // "支出" or "收入"
    std::uint32_t colour;    // 0xRRGGBB: #80E000 for expense, #FF0000 for income
    std::string title;       // 2024年03月的每日支出统计图
    double maximum = 0;      // the scale of the whole day list; 0 when the month has none
};
DayChart dayChart(const std::vector<GroupTotal>& days, const std::string& monthKey, bool expense);

// The month bar chart of tab 2: twelve months of the chosen year, both sides.
struct MonthChart {
    std::array<double, 12> expense{};
    std::array<double, 12> income{};
    std::string title;   // 2024年的每月统计信息
    double maximum = 0;  // the larger scale of the whole month list; 0 when the year has none
};
MonthChart monthChart(const std::vector<GroupTotal>& months, const std::string& yearKey);

// What a pie breaks down, and which side of the money.
enum class PieSubject { Person, Description };

struct PieSlice {
    std::string label;
    double value = 0;  // the sum rounded down to a whole number
    std::uint32_t colour = 0;
};

// The slices of a pie, largest first: the five largest in #FF0000, #FF8040,
// #80E000, #FF5080, #8080FF, the rest #ECEDEC. A person needs a total of at
// least 1 in the scope, a description one above 10. `scopeValue` selects the
// Entries whose year, month or day key holds it (as typed: "%" and "_" are
// no wildcards); empty selects every Entry.
Result<std::vector<PieSlice>> pieSlices(LedgerCursor& cursor, PieSubject subject, bool expense,
                                        Grouping scope, const std::string& scopeValue);
// A slice's share of its pie, 0 to 1.
double sliceShare(const std::vector<PieSlice>& slices, std::size_t index);
// A slice in the legend: its amount and its share, "1200 (35.3%)".
std::string sliceFigures(const std::vector<PieSlice>& slices, std::size_t index);
// Slices smaller than this share are named in the legend only: their labels
// on the pie would overlap their neighbours'.
inline constexpr double kLabelledShare = 0.05;

// The keyword tab's choices: the descriptions split at "/", in their order,
// without empty pieces.
std::vector<std::string> keywordChoices(const std::vector<std::string>& descriptions);

// "2024 支出比例图": the scope chooser's text and the pie's side.
std::string pieTitle(const std::string& scopeText, bool expense);

}  // namespace pennywren
