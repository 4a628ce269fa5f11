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
}  // namespace entry

namespace profile {
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kPassword = "pass";
inline constexpr std::string_view kBirth = "birth";
inline constexpr std::string_view kSex = "sxy";
inline constexpr std::string_view kPhoto = "pics";
}  // namespace profile

}  // namespace pennywren::schema
