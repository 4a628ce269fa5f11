#include "ledger/ledger_cursor.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "platform/ascii_case.h"
#include "platform/sqlite_connection.h"

namespace pennywren {

namespace {

constexpr std::string_view kRowIdColumn = "__rowid";

std::string quoted(std::string_view identifier) {
    std::string text = "\"";
    for (char c : identifier) {
        text += c;
        if (c == '"') text += '"';
    }
    return text + "\"";
}

Status notConnected() { return Status::ioError("帐本数据库未连接"); }

struct TextOf {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(long long v) const { return wholeNumberText(v); }
    std::string operator()(double v) const { return numberText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Blob& v) const { return std::string(v.begin(), v.end()); }
};

struct NumberOf {
    double operator()(std::monostate) const { return 0.0; }
    double operator()(long long v) const { return static_cast<double>(v); }
    double operator()(double v) const { return v; }
    double operator()(const std::string& v) const { return textToNumber(v); }
    double operator()(const Blob&) const { return 0.0; }
};

}  // namespace

bool LedgerCursor::connected() const { return connection_ && connection_->isOpen(); }

Status LedgerCursor::load(std::string_view sql, const std::vector<SqlValue>& params) {
    closeCursor();
    if (!connected()) return notConnected();
    auto result = connection_->run(sql, params);
    if (!result) return result.status();
    changedRowCount_ = result->changes;
    lastInsertId_ = result->lastInsertId;
    columns_ = std::move(result->columns);
    rows_ = std::move(result->rows);
    return Status::ok();
}

Status LedgerCursor::openTableAs(std::string_view table, std::string_view orderClause) {
    std::string selectSql = "SELECT rowid AS " + std::string(kRowIdColumn) + ", * FROM " +
                            quoted(table) + std::string(orderClause);
    // Reading no rows checks the table and gives the column names.
    if (Status checked = load(selectSql + " LIMIT 0", {}); !checked) return checked;
    columns_.erase(columns_.begin());  // the hidden row id
    table_ = std::string(table);
    deferredSql_ = std::move(selectSql);
    return Status::ok();
}

const LedgerCursor::Rows& LedgerCursor::rows() const {
    if (deferredSql_.empty()) return rows_;
    const std::string sql = std::move(deferredSql_);
    deferredSql_.clear();
    if (!connected()) {
        deferredStatus_ = notConnected();
        return rows_;
    }
    auto result = connection_->run(sql);
    if (!result) {
        deferredStatus_ = result.status();
        return rows_;
    }
    rows_ = std::move(result->rows);
    rowIds_.reserve(rows_.size());
    for (auto& row : rows_) {
        rowIds_.push_back(std::get<long long>(row.front().variant()));
        row.erase(row.begin());
    }
    return rows_;
}

Status LedgerCursor::forEachRow(std::string_view sql, const std::vector<SqlValue>& params,
                                const std::function<void(const RowReader&)>& visit) {
    closeCursor();
    if (!connected()) return notConnected();
    return connection_->each(sql, params, visit);
}

Status LedgerCursor::query(std::string_view sql, std::vector<SqlValue> params) {
    return load(sql, params);
}

Status LedgerCursor::openTable(std::string_view table) { return openTableAs(table, ""); }

Status LedgerCursor::openTableSorted(std::string_view table, std::string_view order) {
    return openTableAs(table, " ORDER BY " + std::string(order));
}

void LedgerCursor::moveNext() {
    if (position_ < rows().size()) ++position_;
    pending_.clear();
}

std::optional<std::size_t> LedgerCursor::columnIndex(std::string_view column) const {
    const auto found = std::find_if(columns_.begin(), columns_.end(), [&](const std::string& name) {
        return equalsIgnoringAsciiCase(name, column);
    });
    if (found == columns_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - columns_.begin());
}

const SqlValue* LedgerCursor::value(std::string_view column) const {
    if (atEnd()) return nullptr;  // also reads deferred rows
    const auto index = columnIndex(column);
    return index ? &rows_[position_][*index] : nullptr;
}

bool LedgerCursor::hasColumn(std::string_view column) const {
    return columnIndex(column).has_value();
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
    const double number = std::trunc(getNumber(column));
    return static_cast<int>(std::clamp(number, double(INT_MIN), double(INT_MAX)));
}

DateTime LedgerCursor::getDateTime(std::string_view column) const {
    const SqlValue* v = value(column);
    if (!v || v->isNull()) return kNoDate;
    return textToDateTime(std::visit(TextOf{}, v->variant()));
}

Blob LedgerCursor::getBytes(std::string_view column) const {
    const SqlValue* v = value(column);
    if (!v) return {};
    if (const auto* bytes = std::get_if<Blob>(&v->variant())) return *bytes;
    if (const auto* text = std::get_if<std::string>(&v->variant()))
        return Blob(text->begin(), text->end());
    return {};
}

void LedgerCursor::addNew() {
    adding_ = true;
    pending_.clear();
}

void LedgerCursor::set(std::string_view column, SqlValue value) {
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) {
        return equalsIgnoringAsciiCase(entry.first, column);
    });
    if (found != pending_.end()) {
        found->second = std::move(value);
    } else {
        pending_.emplace_back(std::string(column), std::move(value));
    }
}

void LedgerCursor::setText(std::string_view column, std::string_view value) { set(column, value); }
void LedgerCursor::setNumber(std::string_view column, double value) { set(column, value); }
void LedgerCursor::setInt(std::string_view column, long long value) { set(column, value); }
void LedgerCursor::setDateTime(std::string_view column, const DateTime& value) {
    set(column, storedDateTimeText(value));
}
void LedgerCursor::setBytes(std::string_view column, Blob value) { set(column, std::move(value)); }

Status LedgerCursor::insertPending() {
    std::string sql = "INSERT INTO " + quoted(table_);
    std::vector<SqlValue> params;
    if (pending_.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string names;
        std::string marks;
        for (auto& [column, value] : pending_) {
            names += (names.empty() ? "" : ", ") + quoted(column);
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(value);
        }
        sql += " (" + names + ") VALUES (" + marks + ")";
    }
    auto result = connection_->run(sql, params);
    if (!result) return result.status();
    lastInsertId_ = result->lastInsertId;
    adding_ = false;
    pending_.clear();
    return Status::ok();
}

Status LedgerCursor::updateCurrent() {
    if (table_.empty()) return Status::error("查询结果不能修改");
    if (atEnd()) return deferredStatus_ ? Status::notFound("没有可修改的记录") : deferredStatus_;
    std::string sql = "UPDATE " + quoted(table_) + " SET ";
    std::vector<SqlValue> params;
    for (auto& [column, value] : pending_) {
        sql += (params.empty() ? "" : ", ") + quoted(column) + " = ?";
        params.push_back(value);
    }
    sql += " WHERE rowid = ?";
    params.emplace_back(rowIds_[position_]);
    auto result = connection_->run(sql, params);
    if (!result) return result.status();
    if (result->changes == 0) return Status::notFound("记录已不存在");
    for (auto& [column, value] : pending_) {
        if (const auto index = columnIndex(column)) rows_[position_][*index] = value;
    }
    pending_.clear();
    return Status::ok();
}

Status LedgerCursor::update() {
    if (!adding_ && pending_.empty()) return Status::ok();
    if (!connected()) return notConnected();
    if (adding_ && table_.empty()) return Status::error("查询结果不能添加记录");
    return adding_ ? insertPending() : updateCurrent();
}

void LedgerCursor::closeCursor() {
    columns_.clear();
    rows_.clear();
    rowIds_.clear();
    deferredSql_.clear();
    deferredStatus_ = Status::ok();
    table_.clear();
    position_ = 0;
    adding_ = false;
    pending_.clear();
    changedRowCount_ = 0;
}

}  // namespace pennywren
