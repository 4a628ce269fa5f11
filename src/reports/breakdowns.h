#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "reports/known_choices.h"
#include "reports/stat_page.h"

namespace pennywren {

// The groupings of the list tabs.
enum class Grouping { Year, Month, Day };

// The colours of the charts, 0xRRGGBB: a pie's five largest slices, largest
// first, and every other slice; the sides of the day and of the month chart.
inline constexpr std::array<std::uint32_t, 5> kSliceColours = {0xFF0000, 0xFF8040, 0x80E000,
                                                               0xFF5080, 0x8080FF};
inline constexpr std::uint32_t kSmallSliceColour = 0xECEDEC;
// The slice of the Entries saved without a description.
inline constexpr const char* kNoDescription = "(无说明)";
inline constexpr std::uint32_t kDayExpenseColour = 0x80E000;
inline constexpr std::uint32_t kDayIncomeColour = 0xFF0000;
inline constexpr std::uint32_t kMonthExpenseColour = 0x74CA00;
inline constexpr std::uint32_t kMonthIncomeColour = 0xFF0000;

// One group's key (YYYY, YYYY/MM or YYYY/MM/DD), whole sums and the sums
// they were cut from.
struct GroupTotal {
    std::string key;
    double expense = 0;
    double income = 0;
    double exactExpense = 0;
    double exactIncome = 0;
};

// Every group with Entries, oldest first, sums cut after reading them through
// their number text.
Result<std::vector<GroupTotal>> groupTotals(LedgerCursor& cursor, Grouping grouping);

// The list page of a grouping ("tongji.htm", "tongji2.htm", "tongji3.htm"):
// rows labelled 2024年, 2024年03月 or 2024年03月05日, without colour or link.
std::string groupListPage(const std::vector<GroupTotal>& totals, Grouping grouping);

// What the chooser above a list's bar chart offers: the months of the days
// (for the day chart) or the years of the months (for the month chart),
// oldest first; nothing for the years, which have no chart.
std::vector<std::string> chartChoices(const std::vector<GroupTotal>& totals, Grouping grouping);

// The day bar chart of tab 1: 31 values for the chosen month, expense or income.
struct DayChart {
    std::array<double, 31> values{};
    std::array<double, 31> exact{};  // the sums the values were cut from
    std::string seriesName;          // "支出" or "收入"
    std::uint32_t colour;            // kDayExpenseColour or kDayIncomeColour
    std::string title;               // 2024年03月的每日支出统计图
    double maximum = 0;              // the scale of the whole day list; 0 when the month has none
};
DayChart dayChart(const std::vector<GroupTotal>& days, const std::string& monthKey, bool expense);

// The month bar chart of tab 2: twelve months of the chosen year, both sides
// (in kMonthExpenseColour and kMonthIncomeColour).
struct MonthChart {
    std::array<double, 12> expense{};
    std::array<double, 12> income{};
    std::array<double, 12> exactExpense{};  // the sums the values were cut from
    std::array<double, 12> exactIncome{};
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
    double sum = 0;  // the sum as read
};

// The slices of a pie, largest first: the five largest in kSliceColours, the
// rest in kSmallSliceColour. A person needs a total of at least 1 in the scope,
// a description one above 10. `scopeValue` selects the Entries whose year,
// month or day key holds it (as typed: "%" and "_" are no wildcards); empty
// selects every Entry.
Result<std::vector<PieSlice>> pieSlices(LedgerCursor& cursor, PieSubject subject, bool expense,
                                        Grouping scope, const std::string& scopeValue);
// A slice's share of its pie, 0 to 1.
double sliceShare(const std::vector<PieSlice>& slices, std::size_t index);
// A slice in the legend: its amount and its share, "1200 (35.3%)".
std::string sliceFigures(const std::vector<PieSlice>& slices, std::size_t index);
// A share of 0 to 1 in tenths of a percent: "35.3%".
std::string shareText(double share);
// Slices smaller than this share are named in the legend only: their labels
// on the pie would overlap their neighbours'.
inline constexpr double kLabelledShare = 0.05;

// The keyword tab's choices: the descriptions split at "/", in their order,
// without empty pieces.
std::vector<std::string> keywordChoices(const std::vector<std::string>& descriptions);

// The scope of a pie tab: "按年统计", "按月统计" or "按日统计" picks the
// grouping, and the chooser beside them offers "所有年" and the years, or the
// months, or the days that the lists have shown, in the order first shown
// (oldest first, as the lists run); its last is chosen first.
const std::vector<std::string>& pieScopeChoices(const KnownChoices& known, Grouping grouping);
// The scope value (see pieSlices) of the chosen text: "所有年" selects every
// Entry, any other text the Entries whose key of the grouping holds it.
std::string pieScopeValue(const std::string& chosen);

// "2024 支出比例图": the scope chooser's text and the pie's side.
std::string pieTitle(const std::string& scopeText, bool expense);

}  // namespace pennywren
