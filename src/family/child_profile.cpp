/*
 * Converts a ledger's child profile into texts and back. It builds birth texts from the setup
 * lists, states the child's age, and assembles the statistics window's figures from ledger totals.
 * It also reads and writes the profile row's fields and photo. The writers first confirm the
 * ledger path they were given, then update the row chosen by profileRowCondition. An update that
 * changes no row is reported as a damaged ledger, not as success.
 */
#include "family/child_profile.h"

#include <cmath>

#include "ledger/conversions.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

constexpr int kPhotoMinimumBytes = 10;

// Rounds to the decimal places, halves away from zero; the tiny addend keeps
// 0.15 from reading as 0.1499999.
double roundToPlaces(double value, int places) {
    const double scale = std::pow(10.0, places);
    // Example: 0.15 at one place gives floor(1.5 + 0.5 + 1e-12) / 10 = 0.2. Also, -0.04 rounds to
    // 0 and stays 0 rather than becoming -0.
    const double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-12) / scale;
    return value < 0 && rounded != 0 ? -rounded : rounded;
}

std::string orUnknown(const std::string& text) { return text.empty() ? "未知" : text; }

Status profileRowMissing(const std::string& path) {
    return Status::damaged("帐本 " + path + " 缺少资料记录");
}

}  // namespace

ChildProfile childProfileOf(const LedgerProfile& profile) {
    return {profile.name, profile.sex, profile.birth};
}

std::optional<std::string> birthFromLists(std::string_view year, std::string_view month,
                                          std::string_view day, std::string_view hour) {
    const std::string birth = std::string(year) + "年" + std::string(month) + "月" +
                              std::string(day) + "日" + numberText(textToNumber(hour)) + "时";
    // Validity is decided by parsing the assembled text back; kNoDate means no date-time came out
    // of it.
    if (textToDateTime(birth) == kNoDate) return std::nullopt;
    return birth;
}

std::string growthText(std::string_view birth, const DateTime& now) {
    const DateTime born = textToDateTime(birth);
    if (born == kNoDate) return "未知";
    // Counts calendar months only, days ignored: born on 1月31日 and now 2月1日 gives 1.
    const int months = (now.year - born.year) * 12 + (now.month - born.month);
    const double days = roundToPlaces(secondsBetween(born, now) / 86400.0, 1);
    // A birth after now gives negative days, for example -30.5 becomes "离预产期还有 30.5 天". The
    // tolerance keeps a value of -0.0 after rounding out of this branch.
    if (days < -kAmountTolerance) return "离预产期还有 " + numberText(-days) + " 天";
    // Within the birth's own calendar month, only days are shown.
    if (months <= 0) return numberText(days) + "天";
    // Example: 26 months gives 26 / 12 = 2.166…, which rounds to 2.2周岁.
    return numberText(roundToPlaces(months / 12.0, 1)) + "周岁 / " + wholeNumberText(months) +
           "个月 / " + numberText(days) + "天";
}

Status saveChildProfile(CurrentLedger& ledger, const std::string& ledgerPath,
                        ChildProfile profile) {
    // The default is applied before saving, so the row and the cache both get 宝宝.
    if (profile.name.empty()) profile.name = kDefaultChildName;
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    LedgerCursor& cursor = ledger.cursor();
    const Status saved =
        cursor.query(sqlText({"UPDATE ", schema::kProfileTable,
                              " SET name = ?, birth = ?, sxy = ? WHERE ", profileRowCondition()}),
                     {profile.name, profile.birth, profile.sex});
    if (!saved) return saved;
    // Zero changed rows means the profile row is missing. The cache is then left as it was.
    if (cursor.changedRowCount() == 0) return profileRowMissing(ledgerPath);
    // The cache is updated only after the write succeeded.
    ledger.rememberChildProfile(profile.name, profile.birth, profile.sex);
    return Status::ok();
}

ChildFigures childFigures(const ChildProfile& profile, const LedgerTotals& totals,
                          const DateTime& now) {
    ChildFigures figures;
    figures.name = profile.name.empty() ? kDefaultChildName : profile.name;
    figures.caption = "[" + figures.name + "]小朋友的信息统计";
    figures.sex = orUnknown(profile.sex);
    figures.birth = orUnknown(profile.birth);
    // growth is 未知 both for an empty birth and for one that growthText cannot parse.
    figures.growth = profile.birth.empty() ? "未知" : growthText(profile.birth, now);
    figures.dayCount = numberText(totals.dayCount);
    const double expense = textToNumber(totals.expense);
    figures.expense = numberText(expense);
    figures.income = numberText(textToNumber(totals.income));
    // Rounded to whole units, for example 1000 over 3 days gives 333. Zero days gives 0, which
    // shows as 未知, and so does any average within the tolerance.
    const double daily = totals.dayCount > 0 ? roundToPlaces(expense / totals.dayCount, 0) : 0;
    figures.dailyExpense = daily > kAmountTolerance ? numberText(daily) : "未知";
    return figures;
}

Result<Blob> readChildPhoto(LedgerCursor& cursor) {
    Blob photo;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT pics FROM ", schema::kProfileTable, " WHERE ", profileRowCondition()}), {},
        [&](const RowReader& row) {
            const SqlValue value = row.value(0);
            // A value that is not a blob, such as NULL, leaves photo empty. When no row matches,
            // this also returns an empty Blob rather than an error.
            if (const auto* bytes = std::get_if<Blob>(&value.variant())) photo = *bytes;
        });
    if (!read) return read;
    return photo;
}

Status storeChildPhoto(CurrentLedger& ledger, const std::string& ledgerPath, const Blob& photo) {
    if (Status current = ledger.confirm(ledgerPath); !current) return current;
    LedgerCursor& cursor = ledger.cursor();
    const Status stored = cursor.query(
        sqlText({"UPDATE ", schema::kProfileTable, " SET pics = ? WHERE ", profileRowCondition()}),
        {photo});
    if (!stored) return stored;
    if (cursor.changedRowCount() == 0) return profileRowMissing(ledgerPath);
    return Status::ok();
}

// For example, an empty blob or one of 9 bytes counts as no photo.
bool holdsPhoto(const Blob& photo) { return photo.size() >= kPhotoMinimumBytes; }

}  // namespace pennywren
