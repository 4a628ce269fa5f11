/*
 * Finds the Entries whose description holds a keyword and whose chosen side is above 0, then
 * builds the keyword page, its caption and a FigureTable from the same rows. keywordReport reads
 * them in 我的编号 order, keeping each stored amount and adding it to the total. Only after a
 * successful read does it assemble the page: prologue, shared head, the side's columns, one filled
 * row per Entry, then the tail. Rows cut amounts toward zero with trunc, while the caption and
 * summary use the stored total, so the shown rows can add up to less than it.
 */
#include "reports/keyword_report.h"

#include <cmath>

#include "ledger/conversions.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/statements.h"
#include "ledger/text_helpers.h"
#include "reports/periods.h"
#include "reports/stat_page.h"

namespace pennywren {

namespace {

// The keyword pages' head after the prologue (an opening both share, then
// their own columns) and their rows, exactly as the pages have them (TABs,
// CR LF, ideographic spaces).
constexpr std::string_view kHeadOpening =
    "</head>\r\n"
    "\r\n"
    "<body topmargin=\"0\">\r\n"
    "\r\n"
    "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" id=\"table1\"   "
    "style=\"font-size: 10pt\">\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"6\"></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"10%\" colspan=\"2\">\r\n"
    "\t\t<img src=\"pic1.gif\" border=\"0\" width=\"51\" height=\"45\"></td>\r\n"
    "\t\t<td width=\"20%\">日期<img border=\"0\" src=\"pic2.gif\" width=\"14\" "
    "height=\"14\"><br>\r\n"
    "\t\t<font face=\"Arial\" >MyDate</font></td>\r\n";

// These cells finish the header row begun in kHeadOpening and add the rule row; kIncomeColumns
// does the same for incomes.
constexpr std::string_view kExpenseColumns =
    "\t\t<td width=\"10%\">支出<img border=\"0\" src=\"pic3.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Outgo</font></td>\r\n"
    "\t\t<td width=\"20%\">图表<img src=\"pic4.gif\" border=\"0\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\">Diagram</font></td>\r\n"
    "\t\t<td width=\"30%\">备注<img border=\"0\" src=\"pic9.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\">Remark</font></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"6\"><hr size=\"1\"></td>\r\n"
    "\t</tr>";

constexpr std::string_view kIncomeColumns =
    "\t\t<td width=\"10%\">收入<img border=\"0\" src=\"pic5.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Income</font></td>\r\n"
    "\t\t<td width=\"20%\">图表<img src=\"pic6.gif\" border=\"0\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Diagram</font></td>\r\n"
    "\t\t<td width=\"30%\">备注<img border=\"0\" src=\"pic9.gif\" width=\"16\" "
    "height=\"16\"><br>\r\n"
    "\t\t<font face=\"Arial\" >Remark</font></td>\r\n"
    "\t</tr>\r\n"
    "\t<tr>\r\n"
    "\t\t<td width=\"100%\" colspan=\"6\"><hr size=\"1\"></td>\r\n"
    "\t</tr>";

// pageRow fills the date, the amount, the bar width and the "<!-备注->" marker, each with
// replaceFirst.
constexpr std::string_view kExpenseRow =
    "\t<tr>\r\n"
    "\t\t<td width=\"9%\" bgcolor=\"#485C91\">　</td>\r\n"
    "\t\t<td width=\"1%\">　</td>\r\n"
    "\t\t<td><font face=\"Arial\">{/年}</font></td>\r\n"
    "\t\t<td><font color=\"#3399FF\" face=\"Arial\">{/支出}</font></td>\r\n"
    "\t\t<td>\r\n"
    "\t\t<img border=\"0\" src=\"pic7.gif\" width=\"{/支出W}\" height=\"12\"></td>\r\n"
    "\t\t<td>　<!-备注-></td>\r\n"
    "\t</tr>";

constexpr std::string_view kIncomeRow =
    "<tr>\r\n"
    "\t\t<td width=\"9%\" bgcolor=\"#485C91\">　</td>\r\n"
    "\t\t<td width=\"1%\">　</td>\r\n"
    "\t\t<td><font face=\"Arial\">{/年}</font></td>\r\n"
    "\t\t<td><font color=\"#EC0000\" face=\"Arial\">{/收入}</font></td>\r\n"
    "\t\t<td>\r\n"
    "\t\t<img border=\"0\" src=\"pic8.gif\" width=\"{/收入W}\" height=\"12\"></td>\r\n"
    "\t\t<td>　<!-备注-></td>\r\n"
    "\t</tr>\r\n";

constexpr std::string_view kTail = "</table>\r\n</body>\r\n</html>";

// trunc cuts toward zero, so 200.5 becomes 200, and that whole number drives both the amount shown
// and the bar width.
std::string pageRow(const KeywordRow& row, bool expense) {
    const double whole = std::trunc(row.amount);
    std::string line(expense ? kExpenseRow : kIncomeRow);
    line = replaceFirst(std::move(line), "{/年}", htmlEscaped(longDayLabel(row.day)));
    line = replaceFirst(std::move(line), expense ? "{/支出W}" : "{/收入W}", keywordBarWidth(whole));
    line = replaceFirst(std::move(line), expense ? "{/支出}" : "{/收入}", numberText(whole));
    // The description is escaped before its line breaks turn into "<br>", so those tags are not
    // escaped.
    return replaceFirst(std::move(line), "<!-备注->",
                        replaceAll(htmlEscaped(row.description), "\n", "<br>"));
}

}  // namespace

// The tenth goes through numberText and back, so the comparisons use the value the text will show;
// 345 gives 34.5 and "34.5%", 5 falls below 1 and gives "0%", 1200 gives a tenth of 120 and so
// "90%".
std::string keywordBarWidth(double whole) {
    const double tenth = textToNumber(numberText(whole / 10));
    // The tolerance lets a value within kAmountTolerance of either bound through to the formatted
    // text.
    if (tenth < 1 - kAmountTolerance) return "0%";
    if (tenth > 90 + kAmountTolerance) return "90%";
    return numberText(tenth) + "%";
}

Result<KeywordReport> keywordReport(LedgerCursor& cursor, const std::string& keyword,
                                    bool expense) {
    // The column name is one of two fixed literals placed into the SQL text; the keyword goes in
    // only as a bound parameter.
    const std::string column = expense ? "我的支出" : "我的收入";
    KeywordReport report;
    // containsPattern builds the LIKE pattern, which is matched with backslash as its escape
    // character.
    const Status read = cursor.forEachRow(
        sqlText({"SELECT 我的日, 我的备注, ", column, " FROM ", schema::kEntryTable,
                 " WHERE 我的备注 LIKE ? ESCAPE '\\' AND ", column, " > 0 ORDER BY 我的编号"}),
        {containsPattern(keyword)}, [&](const RowReader& row) {
            // Columns follow the SELECT: 0 is the day, 1 the description, 2 the amount, which is
            // not the order of KeywordRow's fields.
            report.rows.push_back(
                {std::string(row.text(0)), row.number(2), std::string(row.text(1))});
            report.total += row.number(2);
        });
    // On a failed read the partly filled report is dropped and only the status is returned; no
    // page is built.
    if (!read) return read;
    report.page = pagePrologue("统计信息") + std::string(kHeadOpening) +
                  std::string(expense ? kExpenseColumns : kIncomeColumns);
    for (const KeywordRow& row : report.rows) report.page += pageRow(row, expense);
    report.page += kTail;
    // With keyword 奶粉 on the expense side and a total of 200.5, this gives the caption shown on
    // KeywordReport.
    report.caption = std::string(expense ? "指定支出说明里的关键词统计 (关键词 "
                                         : "指定收入说明里的关键词统计 (关键词 ") +
                     keyword + (expense ? ") 支出总计:" : ") 收入总计:") + numberText(report.total);
    return report;
}

FigureTable keywordTable(const KeywordReport& report, bool expense) {
    FigureTable table;
    table.columns = {"日期", expense ? "支出" : "收入", "备注"};
    for (const KeywordRow& row : report.rows) {
        // The amount cell shows the whole number the page shows and keeps the stored amount as
        // exact.
        table.rows.push_back({textCell(longDayLabel(row.day)),
                              amountCell(std::trunc(row.amount), row.amount),
                              textCell(row.description)});
    }
    table.summary = std::to_string(report.rows.size()) + " 项, 合计 " + numberText(report.total);
    return table;
}

}  // namespace pennywren
