#pragma once

#include <string>

#include "ledger/ledger_store.h"

namespace pennywren {

// "按关键词统计": every Entry of the kind with an amount above 0 whose
// description holds the keyword (as typed: "%", "_" and "'" are searched for
// themselves), one row each, in the order they were added.
struct KeywordReport {
    std::string page;  // "tongji5.htm", UTF-8 (see writeReportPage)
    std::string caption;  // 指定支出说明里的关键词统计 (关键词 奶粉) 支出总计:200.5
};
Result<KeywordReport> keywordReport(LedgerCursor& cursor, const std::string& keyword, bool expense);

// A keyword row's bar: a tenth of the whole amount, "0%" below 1, "90%" above 90.
std::string keywordBarWidth(double whole);

}  // namespace pennywren
