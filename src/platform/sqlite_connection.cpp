#include "platform/sqlite_connection.h"

#include <sqlite3.h>

namespace pennywren {

namespace {

constexpr int kBusyTimeoutMs = 3000;

SqlValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT: {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return std::string(text,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        }
        case SQLITE_BLOB: {
            const auto* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
            return Blob(bytes, bytes + sqlite3_column_bytes(statement, column));
        }
        default:
            return SqlValue();
    }
}

int bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
    struct Binder {
        sqlite3_stmt* statement;
        int index;
        int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
        int operator()(long long v) const { return sqlite3_bind_int64(statement, index, v); }
        int operator()(double v) const { return sqlite3_bind_double(statement, index, v); }
        int operator()(const std::string& v) const {
            return sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        int operator()(const Blob& v) const {
            return sqlite3_bind_blob64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT);
        }
    };
    return std::visit(Binder{statement, index}, value.variant());
}

}  // namespace

Result<std::shared_ptr<SqliteConnection>> SqliteConnection::open(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Status::error("无法打开数据库文件 " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // Reading the schema proves the file is a database; it writes nothing.
    for (const char* check : {"PRAGMA synchronous = FULL", "SELECT count(*) FROM sqlite_master"}) {
        if (auto checked = connection->run(check); !checked) {
            return Status::error("无法打开数据库文件 " + path + ": " + sqlite3_errmsg(db));
        }
    }
    return connection;
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

Status SqliteConnection::failure(std::string_view sql) const {
    return Status::error(std::string("数据库操作失败: ") + sqlite3_errmsg(db_) + " [" +
                         std::string(sql) + "]");
}

Result<sqlite3_stmt*> SqliteConnection::prepared(std::string_view sql) {
    const std::string key(sql);
    if (const auto found = statements_.find(key); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK) {
        return failure(sql);
    }
    const std::string_view rest(tail);
    if (!statement || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(statement);
        return Status::error("数据库操作失败: 一次只能执行一条语句 [" + key + "]");
    }
    statements_.emplace(key, statement);
    return statement;
}

Result<sqlite3_stmt*> SqliteConnection::bound(std::string_view sql,
                                              const std::vector<SqlValue>& params) {
    if (!db_) return Status::error("数据库未连接");
    auto found = prepared(sql);
    if (!found) return found.status();
    sqlite3_stmt* statement = *found;
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != params.size()) {
        return Status::error("数据库操作失败: 参数个数不符 [" + std::string(sql) + "]");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (bindValue(statement, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
            Status bindFailure = failure(sql);
            finish(statement);
            return bindFailure;
        }
    }
    return statement;
}

void SqliteConnection::finish(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

Result<StatementResult> SqliteConnection::run(std::string_view sql,
                                              const std::vector<SqlValue>& params) {
    StatementResult result;
    const auto collect = [&result](const RowReader& row) {
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(row.columnCount()));
        for (int c = 0; c < row.columnCount(); ++c) values.push_back(row.value(c));
        result.rows.push_back(std::move(values));
    };
    if (Status stepped = each(sql, params, collect, &result.columns); !stepped) return stepped;
    result.changes = sqlite3_changes64(db_);
    result.lastInsertId = sqlite3_last_insert_rowid(db_);
    return result;
}

namespace {

class StatementRow : public RowReader {
  public:
    explicit StatementRow(sqlite3_stmt* statement) : statement_(statement) {}
    int columnCount() const override { return sqlite3_column_count(statement_); }
    SqlValue value(int column) const override { return columnValue(statement_, column); }
    std::string_view text(int column) const override {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes
                   ? std::string_view(
                         bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string_view();
    }
    double number(int column) const override { return sqlite3_column_double(statement_, column); }
    long long whole(int column) const override { return sqlite3_column_int64(statement_, column); }

  private:
    sqlite3_stmt* statement_;
};

}  // namespace

Status SqliteConnection::each(std::string_view sql, const std::vector<SqlValue>& params,
                              const std::function<void(const RowReader&)>& visit,
                              std::vector<std::string>* columns) {
    auto found = bound(sql, params);
    if (!found) return found.status();
    sqlite3_stmt* statement = *found;
    if (columns) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            columns->emplace_back(sqlite3_column_name(statement, c));
        }
    }
    const StatementRow row(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) visit(row);
    Status status = rc == SQLITE_DONE ? Status::ok() : failure(sql);
    finish(statement);
    return status;
}

}  // namespace pennywren
