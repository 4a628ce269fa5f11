/*
 * LedgerCursor runs SQL on a shared SqliteConnection. After each statement it keeps at most the
 * first returned row, the count of changed rows and the last insert id. The getters find a kept
 * column by name and convert its value through the TextOf and NumberOf visitors. forEachRow and
 * run leave the cursor closed, so only query() leaves a row for the getters.
 */
#include "ledger/ledger_cursor.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ledger/conversions.h"
#include "platform/ascii_case.h"

namespace pennywren {

namespace {

// Null gives empty text; a blob's bytes are copied as text unchanged.
struct TextOf {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(long long v) const { return wholeNumberText(v); }
    std::string operator()(double v) const { return numberText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Blob& v) const { return std::string(v.begin(), v.end()); }
};

// Null and blob both read as 0.
struct NumberOf {
    double operator()(std::monostate) const { return 0.0; }
    double operator()(long long v) const { return static_cast<double>(v); }
    double operator()(double v) const { return v; }
    double operator()(const std::string& v) const { return textToNumber(v); }
    double operator()(const Blob&) const { return 0.0; }
};

Status notConnected() { return Status::ioError("帐本数据库未连接"); }

}  // namespace

bool LedgerCursor::connected() const { return connection_ && connection_->isOpen(); }

Status LedgerCursor::query(std::string_view sql, std::vector<SqlValue> params) {
    // Closing first means a failed statement leaves no row or count from the one before.
    closeCursor();
    if (!connected()) return notConnected();
    auto result = connection_->run(sql, params);
    if (!result) return result.status();
    changedRowCount_ = result->changes;
    lastInsertId_ = result->lastInsertId;
    // A select that returned no rows keeps no column names either, so every getter gives empty
    // text or 0.
    if (!result->rows.empty()) {
        columns_ = std::move(result->columns);
        row_ = std::move(result->rows.front());
    }
    return Status::ok();
}

Status LedgerCursor::run(std::string_view sql, std::vector<SqlValue> params) {
    const Status done = query(sql, std::move(params));
    // Closing after a write also zeroes changedRowCount; lastInsertId survives.
    closeCursor();
    return done;
}

Status LedgerCursor::forEachRow(std::string_view sql, const std::vector<SqlValue>& params,
                                const std::function<void(const RowReader&)>& visit) {
    closeCursor();
    if (!connected()) return notConnected();
    return connection_->each(sql, params, visit);
}

const SqlValue* LedgerCursor::value(std::string_view column) const {
    const auto found = std::find_if(columns_.begin(), columns_.end(), [&](const std::string& name) {
        return equalsIgnoringAsciiCase(name, column);
    });
    // With duplicate column names the first match wins.
    if (found == columns_.end() || row_.empty()) return nullptr;
    return &row_[static_cast<std::size_t>(found - columns_.begin())];
}

std::string LedgerCursor::getText(std::string_view column) const {
    const SqlValue* v = value(column);
    return v ? std::visit(TextOf{}, v->variant()) : std::string();
}

double LedgerCursor::getNumber(std::string_view column) const {
    const SqlValue* v = value(column);
    return v ? std::visit(NumberOf{}, v->variant()) : 0.0;
}

int LedgerCursor::getInt(std::string_view column) const {
    // Example: 3.9 gives 3, -2.5 gives -2, 1e12 gives INT_MAX.
    const double number = std::trunc(getNumber(column));
    return static_cast<int>(std::clamp(number, double(INT_MIN), double(INT_MAX)));
}

void LedgerCursor::closeCursor() {
    columns_.clear();
    row_.clear();
    // lastInsertId_ is left as it is, so it outlives the close.
    changedRowCount_ = 0;
}

}  // namespace pennywren
