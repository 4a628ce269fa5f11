#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace pennywren {

// One row of a statistics page: a period's label, as HTML (text goes in
// through htmlEscaped), and its whole expense and income (sums already cut).
struct StatRow {
    std::string label;
    double expense = 0;
    double income = 0;
};

// The amounts a bar of 95% stands for.
struct StatScales {
    double expense = 50000;
    double income = 50000;
};

// The first lines every generated page opens with (statistics, single-day,
// placeholder and keyword pages), ending in the title line.
std::string pagePrologue(std::string_view title);

// The style block that keeps links black (the statistics and single-day pages
// put it after the title line).
std::string_view linkStyle();

// The largest whole expense of the rows, at least 2000, and the largest whole
// income, at least 10000; 50000 for both when there are no rows.
StatScales statScales(const std::vector<StatRow>& rows);

// A bar's width: the amount's share of its scale times 95, to two decimals
// (halves away from zero), as number text with "%": "47.5%", "95%", "0%".
std::string barWidth(double whole, double scale);

// One row from the row template; the label is HTML.
std::string fillStatRow(std::string_view label, double expense, double income,
                        const StatScales& scales);

// A whole statistics page: the head, a row per given row in their order (the
// scales measured over all of them first), the tail. UTF-8; writeReportPage
// turns it into the page's bytes.
std::string statPage(const std::vector<StatRow>& rows);

// Text shown in a page as typed: &, <, >, " and ' become references.
std::string htmlEscaped(std::string_view text);

// Writes a page whole into the file (temporary file, then rename), as GBK, the
// page's declared charset, with every character GBK lacks as a reference
// ("&#x1F600;"), so it shows right.
Status writeReportPage(const std::string& path, std::string_view html);

}  // namespace pennywren
