#pragma once

#include <string>
#include <vector>

namespace pennywren {

// The entry list as shown: the exported columns' titles and current widths
// (pixels), and every row's cell texts in display order, totals rows included.
struct ListTable {
    std::vector<std::string> titles;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> rows;
};

// "以网页形式显示": the list as an HTML table (UTF-8; see writeReportPage), cells
// shown as typed, "&nbsp;" for an empty one, expenses green and incomes red.
std::string listAsWebPage(const ListTable& table);
// "以文本形式显示": the list in columns of 8 and 15 GBK bytes, "-" for an empty cell.
std::string listAsText(const ListTable& table);

}  // namespace pennywren
