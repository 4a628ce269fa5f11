/*
 * Renders the shown entry list as an HTML table under a fixed head, or as plain text in padded
 * columns. Both take the number of cells in a row from the titles: a shorter row gets empty cells,
 * and extra cells are dropped. The web page reads a width for each title position, so widths needs
 * at least as many entries as titles.
 */
#include "reports/list_export.h"

#include "ledger/text_helpers.h"
#include "reports/stat_page.h"

namespace pennywren {

namespace {

constexpr const char* kWebHead =
    "<html>\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Language\" content=\"zh-cn\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>Hearthbook</title>\r\n"
    "<STYLE TYPE=\"text/css\">\r\n"
    "<!--\r\n"
    "body,td,th {\r\n"
    "\tfont-size: 12px;\r\n"
    "\tcolor: #000000;\r\n"
    "}\r\n"
    "A:link {\r\n"
    "      FONT-SIZE:9pt;COLOR:#FF0000; TEXT-DECORATION:None\r\n"
    "}\r\n"
    "A:visited {\r\n"
    "      FONT-SIZE:9pt; COLOR:#FF0000; TEXT-DECORATION:None\r\n"
    "}\r\n"
    "A:active {\r\n"
    "      FONT-SIZE:9pt; COLOR:#FF0000; TEXT-DECORATION:UnderLine\r\n"
    "}\r\n"
    "A:hover {\r\n"
    "      FONT-SIZE:9pt; COLOR:#FF0000; TEXT-DECORATION:UnderLine\r\n"
    "}-->\r\n"
    "</STYLE></head>\r\n"
    "<body bgcolor=\"#F8F8F5\">\r\n"
    "\r\n"
    "<table width=\"75%\" border=\"1\" align=\"center\"  cellspacing=\"0\" cellpadding=\"0\" "
    "bordercolorlight=\"#000000\" bordercolordark=\"#FFFFFF\">\r\n";

constexpr const char* kRowStart = "<tr align=\"center\">";
constexpr const char* kRowEnd = "</tr>";

// An empty cell becomes the given placeholder: nothing for titles, "-" for rows.
std::string cellText(const std::string& text, const char* empty) {
    return text.empty() ? std::string(empty) : text;
}

}  // namespace

std::string listAsWebPage(const ListTable& table) {
    std::string page = kWebHead;
    page += kRowStart;
    for (std::size_t c = 0; c < table.titles.size(); ++c) {
        // Title cells are shaded and escaped, each with its column's width.
        page += "<td bgcolor=\"#EEEDEA\" width=\"" + std::to_string(table.widths[c]) + "\">" +
                htmlEscaped(table.titles[c]) + "</td>\r\n";
    }
    page += kRowEnd;
    for (const auto& row : table.rows) {
        page += kRowStart;
        for (std::size_t c = 0; c < table.titles.size(); ++c) {
            // A missing or empty cell gets "&nbsp;" so the bordered cell still draws.
            const std::string text =
                c < row.size() && !row[c].empty() ? htmlEscaped(row[c]) : "&nbsp;";
            page += "<td width=\"" + std::to_string(table.widths[c]);
            // Colour depends only on position: column 2 is green and column 3 red, so the export
            // must keep the expense and income columns there.
            if (c == 2) {
                page += "\"><font color=#008000>" + text + "</font></td>\r\n";
            } else if (c == 3) {
                page += "\"><font color=#FF0000>" + text + "</font></td>\r\n";
            } else {
                page += "\">" + text + "</td>\r\n";
            }
        }
        page += kRowEnd;
    }
    return page + "</table></body></html>";
}

std::string listAsText(const ListTable& table) {
    const auto line = [](const std::vector<std::string>& cells, std::size_t count,
                         const char* empty) {
        std::string text;
        for (std::size_t c = 0; c < count; ++c) {
            // The first column is padded to 8 and each other column to 15 by padRight.
            text += padRight(cellText(c < cells.size() ? cells[c] : "", empty), c == 0 ? 8 : 15);
        }
        return text + "\r\n";
    };
    std::string text = line(table.titles, table.titles.size(), "");
    // Each row is laid out over as many columns as there are titles.
    for (const auto& row : table.rows) text += line(row, table.titles.size(), "-");
    return text;
}

}  // namespace pennywren
