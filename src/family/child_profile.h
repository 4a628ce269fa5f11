#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ledger/current_ledger.h"
#include "platform/date_time.h"
#include "platform/sql_value.h"
#include "platform/status.h"
#include "reports/summary.h"

namespace pennywren {

// The child a ledger belongs to, as its profile row holds it.
struct ChildProfile {
    std::string name;   // also the ledger's name
    std::string sex;    // "男", "女" or empty
    std::string birth;  // 2008年1月1日15时, or empty
};

inline constexpr const char* kDefaultChildName = "宝宝";
inline constexpr const char* kImpossibleBirth = "此日期不存在,请重新设置";

ChildProfile childProfileOf(const LedgerProfile& profile);

// The birth text made from the setup window's lists (2008年1月1日15时): the
// year, month and day as typed, the hour as a number ("未知" is 0). Nothing
// when that is no existing date-time.
std::optional<std::string> birthFromLists(std::string_view year, std::string_view month,
                                          std::string_view day, std::string_view hour);

// The child's age at `now`: "2.2周岁 / 26个月 / 800.4天", "12.4天" within the
// first calendar month, or "离预产期还有 30.5 天" before an expected birth.
std::string growthText(std::string_view birth, const DateTime& now);

// Writes name, birth and sex into the ledger's profile row and keeps them in
// the ledger's cache; an empty name is saved as "宝宝".
Status saveChildProfile(CurrentLedger& ledger, const std::string& ledgerPath, ChildProfile profile);

// What the child's statistics window shows.
struct ChildFigures {
    std::string caption;  // [宝宝]小朋友的信息统计
    std::string name;
    std::string sex;
    std::string birth;
    std::string growth;
    std::string dayCount;
    std::string expense;
    std::string income;
    std::string dailyExpense;
};

ChildFigures childFigures(const ChildProfile& profile, const LedgerTotals& totals,
                          const DateTime& now);

// The photo's bytes as stored (none when no photo was set).
Result<Blob> readChildPhoto(LedgerCursor& cursor);
Status storeChildPhoto(CurrentLedger& ledger, const std::string& ledgerPath, const Blob& photo);
// Whether stored bytes can be a photo at all; with fewer the frame asks for one.
bool holdsPhoto(const Blob& photo);

}  // namespace pennywren
