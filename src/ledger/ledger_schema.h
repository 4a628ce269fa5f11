#pragma once

#include <string_view>

// Table and column names of a ledger file and of the diary file, exactly as
// stored.
namespace pennywren::schema {

inline constexpr std::string_view kEntryTable = "home_sz";
inline constexpr std::string_view kEntryBinTable = "home_sz_bin";
inline constexpr std::string_view kMonthTotalsTable = "home_month_totals";
inline constexpr std::string_view kProfileTable = "home_zbname";
inline constexpr std::string_view kNotepadTable = "home_texts";
inline constexpr std::string_view kNamesTable = "home_names";
inline constexpr std::string_view kExpenseNotesTable = "home_cyzc";
inline constexpr std::string_view kIncomeNotesTable = "home_cysr";
inline constexpr std::string_view kExpenseAmountsTable = "home_cyjezc";
inline constexpr std::string_view kIncomeAmountsTable = "home_cyjesr";
inline constexpr std::string_view kPhonesTable = "home_phones";
inline constexpr std::string_view kDiaryTable = "DiaryList";
inline constexpr std::string_view kDiaryBinTable = "DiaryBin";
// Entries removed for good: their global id and the time of the removal, so a
// removal made here wins over an older change made on another computer.
inline constexpr std::string_view kGoneTable = "home_sz_gone";
// The ledger's own keys: the last clock time, its sharing state.
inline constexpr std::string_view kSyncTable = "home_sync";
// How far the logs of each other computer were merged.
inline constexpr std::string_view kMergedTable = "home_sync_merged";

namespace entry {
inline constexpr std::string_view kId = "我的编号";
inline constexpr std::string_view kTimestamp = "我的日期";
inline constexpr std::string_view kExpense = "我的支出";
inline constexpr std::string_view kIncome = "我的收入";
inline constexpr std::string_view kNote = "我的备注";
inline constexpr std::string_view kPerson = "我的操作员";
inline constexpr std::string_view kDayKey = "我的日";
inline constexpr std::string_view kMonthKey = "我的月";
inline constexpr std::string_view kYearKey = "我的年";
inline constexpr std::string_view kDate = "我的时间";
// The same in the ledgers of every computer the ledger is shared with.
inline constexpr std::string_view kGlobalId = "全局编号";
// The hybrid time of the last change: milliseconds, counter, computer.
inline constexpr std::string_view kChangedMillis = "修改毫秒";
inline constexpr std::string_view kChangedCounter = "修改计数";
inline constexpr std::string_view kChangedBy = "修改电脑";
}  // namespace entry

namespace profile {
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kPassword = "pass";
inline constexpr std::string_view kBirth = "birth";
inline constexpr std::string_view kSex = "sxy";
inline constexpr std::string_view kPhoto = "pics";
}  // namespace profile

}  // namespace pennywren::schema
