/*
 * Builds the statistics report as HTML and writes it to disk as GBK. The page is fixed template
 * text: a prologue declaring gb2312, the link style, a seven-column header, one filled row
 * template per StatRow, and the tail. statPage first measures the scales over all rows. Each row's
 * two bar images then get widths as percentages of those shared scales, so bars compare across the
 * page. writeReportPage converts the finished page, makes sure its folder exists, and replaces the
 * file.
 */
#include "reports/stat_page.h"

#include <algorithm>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/text_helpers.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// The templates exactly as the pages have them: TABs, CR LF, and the
// ideographic spaces in a row's first two cells.
constexpr std::string_view kPrologue =
    "<html>\r\n"
    "\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Language\" content=\"zh-cn\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";

// Black links, underlined only under the pointer or while pressed.
constexpr std::string_view kLinkStyle =
    "<STYLE TYPE=\"text/css\">\r\n"
    "A:link {\r\n"
    "      COLOR:#000000; TEXT-DECORATION:None\r\n"
    "}\r\n"
    "A:visited {\r\n"
    "      COLOR:#000000; TEXT-DECORATION:None\r\n"
    "}\r\n"
    "A:active {\r\n"
    "      COLOR:#000000; TEXT-DECORATION:UnderLine\r\n"
    "}\r\n"
    "A:hover {\r\n"
    "      COLOR:#000000; TEXT-DECORATION:UnderLine\r\n"
    "}\r\n"
    "</STYLE>\r\n";

// Ends with a TAB and no closing tag, so the filled rows follow straight on inside the table that
// kPageTail closes.
constexpr std::string_view kPageBody =
    "</head>\r\n"
    "\r\n"
    "<body topmargin=\"0\">\r\n"
    "\r\n"
    "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" id=\"table1\"   "
    "style=\"font-size: 10pt\">\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"7\"></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"10%\" colspan=\"2\">\r\n"
    "\t\t<img src=\"pic1.gif\" border=\"0\" width=\"51\" height=\"45\"></td>\r\n"
    "\t\t<td width=\"20%\">日期<img border=\"0\" src=\"pic2.gif\" width=\"14\" "
    "height=\"14\"><br>\r\n"
    "\t\t<font face=\"Arial\" >MyDate</font></td>\r\n"
    "\t\t<td width=\"10%\">支出<img border=\"0\" src=\"pic3.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Outgo</font></td>\r\n"
    "\t\t<td width=\"20%\">图表<img src=\"pic4.gif\" border=\"0\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Diagram</font></td>\r\n"
    "\t\t<td width=\"10%\">收入<img border=\"0\" src=\"pic5.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\">InCome</font></td>\r\n"
    "\t\t<td width=\"20%\">图表<img src=\"pic6.gif\" border=\"0\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Diagram</font></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"7\"><hr size=\"1\"></td>\r\n"
    "\t</tr>\r\n"
    "\t";

// The placeholders are filled by fillStatRow: the label, the two amounts, and the two bar widths.
constexpr std::string_view kRowTemplate =
    "\t<tr>\r\n"
    "\t\t<td width=\"9%\" bgcolor=\"#485C91\">　</td>\r\n"
    "\t\t<td width=\"1%\">　</td>\r\n"
    "\t\t<td><font face=\"Arial\">{/年}</font></td>\r\n"
    "\t\t<td><font color=\"#3399FF\" face=\"Arial\">{/支出}</font></td>\r\n"
    "\t\t<td>\r\n"
    "\t\t<img border=\"0\" src=\"pic7.gif\" width=\"{/支出W}\" height=\"12\"></td>\r\n"
    "\t\t<td><font color=\"#EC0000\" face=\"Arial\">{/收入}</font></td>\r\n"
    "\t\t<td>\r\n"
    "\t\t<img border=\"0\" src=\"pic8.gif\" width=\"{/收入W}\" height=\"12\" > </td>\r\n"
    "\t</tr>\r\n"
    "\t";

// Closes the table opened in kPageBody.
constexpr std::string_view kPageTail =
    "</table>\r\n"
    "</body>\r\n"
    "</html>\r\n";

}  // namespace

std::string pagePrologue(std::string_view title) {
    // The title is inserted as given, so any escaping is up to the caller.
    return std::string(kPrologue) + "<title>" + std::string(title) + "</title>\r\n";
}

std::string_view linkStyle() { return kLinkStyle; }

StatScales statScales(const std::vector<StatRow>& rows) {
    // No rows leaves the struct defaults.
    if (rows.empty()) return {};
    // These floors stop small amounts from filling a whole bar: with expenses 1500 and 3000 the
    // expense scale is 3000, and with expenses all under 2000 it stays 2000.
    StatScales scales{2000, 10000};
    for (const StatRow& row : rows) {
        scales.expense = std::max(scales.expense, row.expense);
        scales.income = std::max(scales.income, row.income);
    }
    return scales;
}

std::string barWidth(double whole, double scale) {
    const double share = whole / scale * 95.0;
    // Multiplying by 100, rounding and dividing keeps two decimals: 1500 of 3000 is 0.5 × 95 =
    // 47.5, so the result is "47.5%".
    return numberText(std::round(share * 100.0) / 100.0) + "%";
}

std::string fillStatRow(std::string_view label, double expense, double income,
                        const StatScales& scales) {
    std::string row(kRowTemplate);
    // The label goes in unescaped; callers pass it as HTML.
    row = replaceFirst(std::move(row), "{/年}", label);
    // The widths first: "{/支出}" is also the start of "{/支出W}".
    row = replaceFirst(std::move(row), "{/支出W}", barWidth(expense, scales.expense));
    row = replaceFirst(std::move(row), "{/收入W}", barWidth(income, scales.income));
    row = replaceFirst(std::move(row), "{/支出}", numberText(expense));
    return replaceFirst(std::move(row), "{/收入}", numberText(income));
}

std::string statPage(const std::vector<StatRow>& rows) {
    const StatScales scales = statScales(rows);
    // The link style sits between the title line and the head's close in kPageBody.
    std::string page = pagePrologue("统计信息") + std::string(kLinkStyle) + std::string(kPageBody);
    // Rows keep the order they were given.
    for (const StatRow& row : rows) page += fillStatRow(row.label, row.expense, row.income, scales);
    return page + std::string(kPageTail);
}

std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Works byte by byte; every byte of a multibyte UTF-8 character is 0x80 or above, so it never
    // matches a case and passes through unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

Status writeReportPage(const std::string& path, std::string_view html) {
    // Converting first means a failed conversion returns before any folder or file is touched.
    const auto bytes = utf8ToGbkWithReferences(html);
    if (!bytes) return bytes.status();
    // The report folder is made at start-up beside the first listing; a page
    // asked for at once must not find it missing.
    if (Status folder = makeFolders(path.substr(0, path.rfind('/'))); !folder) return folder;
    // Pages are made again whenever they are shown: no need to wait for the disk.
    return replaceFile(path, *bytes);
}

}  // namespace pennywren
