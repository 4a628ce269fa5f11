#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pennywren {

// One Entry of a day as the single-day page shows it.
struct DayEntry {
    double expense = 0;
    double income = 0;
    std::string note;
};

// "SingleDay.htm": the Entries of the day with the long label (2024年03月05日),
// and the link "返回上一页" to the page at `backTarget`.
std::string singleDayPage(std::string_view longLabel, const std::vector<DayEntry>& entries,
                          std::string_view backTarget);

// The page whose existence makes a day clickable in the period reports
// ("2024年03月05日.htm"): it says the day's records are being looked up.
std::string placeholderPage(std::string_view longLabel);

// The long label of the day whose placeholder page the file is
// ("2024年03月05日.htm" gives "2024年03月05日"); empty for any other file.
std::string dayOfPlaceholderPage(std::string_view fileName);

}  // namespace pennywren
