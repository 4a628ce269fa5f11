/*
 * Produces the HTML of the single-day page and of a day's placeholder page, and recognises a
 * placeholder file name. singleDayPage starts with pagePrologue and linkStyle, appends the fixed
 * head, then a filled copy of the row template for each entry, then the tail with its back link
 * replaced. placeholderPage fills the day's label into a short page. dayOfPlaceholderPage reverses
 * the file naming: it strips ".htm", turns the label back into day text, and accepts it only when
 * longDayLabel gives back the same label.
 */
#include "reports/day_pages.h"

#include <algorithm>

#include "ledger/conversions.h"
#include "ledger/text_helpers.h"
#include "reports/periods.h"
#include "reports/stat_page.h"

namespace pennywren {

namespace {

// The single-day page ("单日查询") and the placeholder page after their shared
// opening lines, exactly as they are written: TABs, CR LF, and the
// ideographic spaces in a row's first cells.
constexpr std::string_view kSingleDayHead =
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "\r\n"
    "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" id=\"table1\"  >\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"147\" colspan=\"6\"></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"10%\" colspan=\"2\">\r\n"
    "\t\t<img src=\"pic1.gif\" border=\"0\" width=\"51\" height=\"45\"></td>\r\n"
    "\t\t<td width=\"187\">日期<img border=\"0\" src=\"pic2.gif\" width=\"14\" "
    "height=\"14\"><br>\r\n"
    "\t\t<font face=\"Arial\" size=\"4\">MyDate</font></td>\r\n"
    "\t\t<td width=\"188\">支出<img border=\"0\" src=\"pic3.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" size=\"4\">Outgo</font></td>\r\n"
    "\t\t<td width=\"188\">收入<img border=\"0\" src=\"pic5.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\">InCome</font></td>\r\n"
    "\t\t<td width=\"282\">备注<img src=\"pic9.gif\" border=\"0\" width=\"11\" "
    "height=\"12\"><br>\r\n"
    "\t\t<font face=\"Arial\" size=\"4\">Remark</font></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"6\" height=\"16\"><hr size=\"1\"></td>\r\n"
    "\t</tr>";

// Each placeholder appears once, because singleDayPage fills it with replaceFirst.
constexpr std::string_view kSingleDayRow =
    "\t<tr>\r\n"
    "\t\t<td width=\"126\" bgcolor=\"#485C91\">　</td>\r\n"
    "\t\t<td width=\"14\">　</td>\r\n"
    "\t\t<td><font face=\"Arial\">{/年}</font></td>\r\n"
    "\t\t<td><font color=\"#3399FF\" face=\"Arial\">{/支出}</font></td>\r\n"
    "\t\t<td><font color=\"#EC0000\" face=\"Arial\">{/收入}</font></td>\r\n"
    "\t\t<td>{/备注信息}</td>\r\n"
    "\t</tr>\r\n"
    "\t\r\n"
    "\t\r\n";

// singleDayPage replaces the first "返回上一页.htm" with the back target, so that link text must stay
// written exactly so.
constexpr std::string_view kSingleDayTail =
    "\t\r\n"
    "\t\t</table>\r\n"
    "\r\n"
    "\r\n"
    "<hr size=\"1\">\r\n"
    "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" id=\"table2\" "
    "height=\"59\">\r\n"
    "\t<tr>\r\n"
    "\t\t<td>&nbsp;</td>\r\n"
    "\t\t<td width=\"299\"><b><a href=\"返回上一页.htm\"><font size=\"5\" color=\"#485C91\">\r\n"
    "\t\t<u>返回上一页</u></font></a></b></td>\r\n"
    "\t</tr>\r\n"
    "</table>\r\n"
    "</body>\r\n"
    "\r\n"
    "</html>\r\n";

constexpr std::string_view kPlaceholderPage =
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "\r\n"
    "<p>{/日期}的记录,查询中请稍等...</p>\r\n"
    "\r\n"
    "</body>\r\n"
    "\r\n"
    "</html>\r\n";

}  // namespace

std::string singleDayPage(std::string_view longLabel, const std::vector<DayEntry>& entries,
                          std::string_view backTarget) {
    std::string page =
        pagePrologue("单日查询") + std::string(linkStyle()) + std::string(kSingleDayHead);
    for (const DayEntry& entry : entries) {
        // A fresh copy per entry, because the previous row's placeholders are already filled.
        std::string row(kSingleDayRow);
        // Every row shows the same label, the page's day, not a value taken from the entry.
        row = replaceFirst(std::move(row), "{/年}", htmlEscaped(longLabel));
        row = replaceFirst(std::move(row), "{/支出}", numberText(entry.expense));
        row = replaceFirst(std::move(row), "{/收入}", numberText(entry.income));
        // Descriptions are shown as typed, line breaks included.
        row = replaceFirst(std::move(row), "{/备注信息}",
                           replaceAll(htmlEscaped(entry.note), "\n", "<br>"));
        // The note is escaped before line breaks become "<br>", so the inserted tags are not
        // escaped themselves.
        page += row;
    }
    // The target lands inside an href, so it is escaped like the other texts.
    return page +
           replaceFirst(std::string(kSingleDayTail), "返回上一页.htm", htmlEscaped(backTarget));
}

std::string placeholderPage(std::string_view longLabel) {
    return replaceFirst(pagePrologue("查询") + std::string(kPlaceholderPage), "{/日期}",
                        htmlEscaped(longLabel));
}

std::string dayOfPlaceholderPage(std::string_view fileName) {
    constexpr std::string_view kExtension = ".htm";
    // A name no longer than ".htm", or one with another ending, gives an empty result.
    if (fileName.size() <= kExtension.size() || !fileName.ends_with(kExtension)) return {};
    const std::string label(fileName.substr(0, fileName.size() - kExtension.size()));
    const std::string day = dayTextOfLongLabel(label);
    // YYYY/MM/DD, written back into the same label.
    const bool dayShaped = day.size() == 10 && day[4] == '/' && day[7] == '/' &&
                           std::all_of(day.begin(), day.end(),
                                       [](char c) { return c == '/' || (c >= '0' && c <= '9'); });
    // The name is accepted only when it equals the label longDayLabel writes for the day text, so
    // other names that dayTextOfLongLabel turns into day-shaped text still give empty.
    return dayShaped && longDayLabel(day) == label ? label : std::string();
}

}  // namespace pennywren
