/*
 * Wraps one SQLite connection. Statements are prepared once, cached by their text, leased to one
 * caller at a time, bound from SqlValues, stepped row by row, and reset when the lease ends. run
 * gathers rows, column names, change count and last row id through each, which goes through bound
 * and then lease. Opening refuses special files and proves the file is a database. backupTo copies
 * into a private temporary file, checks it as a database, and only then renames it over the
 * target.
 */
#include "platform/sqlite_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "platform/regular_file.h"

namespace pennywren {

namespace {

constexpr int kBusyTimeoutMs = 3000;

// The kind of failure an SQLite result code stands for.
Status statusFor(int code, std::string message) {
    // Extended result codes keep the primary code in their low 8 bits, so SQLITE_IOERR_READ, for
    // example, falls under SQLITE_IOERR.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Status::busy(std::move(message));
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Status::damaged(std::move(message));
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Status::ioError(std::move(message));
        case SQLITE_NOTFOUND:
            return Status::notFound(std::move(message));
        default:
            return Status::error(std::move(message));
    }
}

Status failureOf(int code, int systemError, const char* detail, const std::string& context) {
    return statusFor(code, context + sqliteReason(code, systemError, detail));
}

// What the connection's last call failed with, after the context.
Status lastFailure(sqlite3* db, const std::string& context) {
    return failureOf(sqlite3_extended_errcode(db), sqlite3_system_errno(db), sqlite3_errmsg(db),
                     context);
}

// Why sqlite3_open_v2 gave `code`: it leaves no connection when memory ran out.
Status openingFailure(sqlite3* db, int code, const std::string& context) {
    // With no handle there is no connection to ask for a message, so the text comes from the code
    // alone.
    return db ? lastFailure(db, context) : failureOf(code, 0, sqlite3_errstr(code), context);
}

SqlValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT: {
            // The pointer is fetched before sqlite3_column_bytes, so the size read afterwards is
            // that of the value the pointer shows.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the SqlValue need not outlive the
        // statement's stepping.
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

// A statement handed to one caller: a cached one nobody else is stepping, or
// a fresh one for a nested use of the same text. It is reset when the caller
// is done, however it leaves.
class SqliteConnection::Lease {
  public:
    // A cached statement is marked busy, so lease gives a nested caller of the same text a fresh
    // statement instead of restarting this one.
    Lease(SqliteConnection* owner, sqlite3_stmt* statement, bool cached)
        : owner_(owner), statement_(statement), cached_(cached) {
        if (cached_) owner_->inUse_.insert(statement_);
    }
    Lease(Lease&& other) noexcept
        : owner_(other.owner_), statement_(other.statement_), cached_(other.cached_) {
        // The moved-from lease gives up its statement, so only one destructor resets or finalises
        // it.
        other.statement_ = nullptr;
    }
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
        if (!statement_) return;
        // Resetting and clearing bindings leaves a cached statement ready for its next caller with
        // no values from this one. An uncached statement is finalised instead.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        if (cached_) {
            owner_->inUse_.erase(statement_);
        } else {
            sqlite3_finalize(statement_);
        }
    }
    sqlite3_stmt* get() const { return statement_; }

  private:
    SqliteConnection* owner_;
    sqlite3_stmt* statement_;
    bool cached_;
};

Result<std::shared_ptr<SqliteConnection>> SqliteConnection::open(const std::string& path) {
    // SQLite would wait for good on a FIFO it may only read.
    if (Status plain = checkNoSpecialFile(path); !plain) return plain;
    sqlite3* db = nullptr;
    // There is no SQLITE_OPEN_CREATE flag, so a missing file fails here rather than becoming an
    // empty database.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string context = "无法打开数据库文件 " + path + ": ";
        const Status failed = openingFailure(db, rc, context);
        // sqlite3_close accepts a null handle and also frees the handle a failed open can leave.
        sqlite3_close(db);
        return failed;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // Reading the schema proves the file is a database (and rolls back what a
    // crash left half done); it writes nothing else.
    // Statement journals (every write that fires a trigger keeps one) stay in
    // memory: as temporary files they made each addition several times slower.
    for (const char* check : {"PRAGMA synchronous = FULL", "PRAGMA temp_store = MEMORY",
                              "SELECT count(*) FROM sqlite_master"}) {
        if (auto checked = connection->run(check); !checked) {
            // Returning here drops the connection, whose destructor closes the handle.
            return checked.status().withContext("无法打开数据库文件 " + path + ": ");
        }
    }
    return connection;
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close() {
    // Cached statements are finalised before sqlite3_close, which does not close a connection that
    // still has them. Since db_ becomes null, close may run again, as it does from the destructor.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    inUse_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

Status SqliteConnection::checkIntegrity(const std::string& path) {
    // The cheap size test runs first, because quick_check reads the whole database.
    if (Status size = checkSize(path); !size) return size;
    return quickCheck(path);
}

Status SqliteConnection::checkSize(const std::string& path) {
    const auto whole = [this](const char* sql) -> long long {
        auto result = run(sql);
        if (!result || result->rows.empty()) return -1;
        const auto* number = std::get_if<long long>(&result->rows.front().front().variant());
        return number ? *number : -1;
    };
    const long long pages = whole("PRAGMA page_count");
    const long long pageSize = whole("PRAGMA page_size");
    struct stat info {};
    if (pages < 0 || pageSize <= 0 || ::stat(path.c_str(), &info) != 0) {
        return Status::ioError("无法检查数据库文件 " + path);
    }
    // The file must hold every page the database counts, in whole pages only. With 4096-byte pages
    // and 10 pages, 40960 bytes passes, 40000 fails as too short, and 41000 fails because 41000 %
    // 4096 is 40.
    if (info.st_size < pages * pageSize || info.st_size % pageSize != 0) {
        return Status::damaged("数据库文件 " + path + " 已损坏: 文件不完整 (" +
                               std::to_string(info.st_size) + " 字节, 应为 " +
                               std::to_string(pages * pageSize) + " 字节)");
    }
    return Status::ok();
}

Status SqliteConnection::quickCheck(const std::string& path) {
    auto checked = run("PRAGMA quick_check");
    if (!checked) return checked.status().withContext("数据库文件 " + path + " 无法检查: ");
    const auto& rows = checked->rows;
    // quick_check gives a single row reading ok for a sound file, and otherwise rows describing
    // faults; the first of these is shown.
    const auto* verdict = rows.empty() ? nullptr : std::get_if<std::string>(&rows[0][0].variant());
    if (!verdict || *verdict != "ok") {
        return Status::damaged("数据库文件 " + path + " 已损坏: " + (verdict ? *verdict : ""));
    }
    return Status::ok();
}

void SqliteConnection::interrupt() {
    if (db_) sqlite3_interrupt(db_);
}

Status SqliteConnection::backupTo(const std::string& target) {
    // A private file of the files layer's temporary kind: SQLite would create
    // it readable by all, and one a killed backup leaves is cleared at a start.
    const std::string context = "无法备份到 " + target + ": ";
    // The temporary file goes into the target's folder, or under an empty prefix when the target
    // has no slash. This keeps the final rename between names in one place.
    const auto made = createTemporaryFile(target.substr(0, target.rfind('/') + 1));
    if (!made) return made.status().withContext(context);
    const std::string& temporary = *made;
    Status outcome = Status::ok();
    sqlite3* copy = nullptr;
    if (const int rc = sqlite3_open_v2(temporary.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
        rc != SQLITE_OK) {
        outcome = openingFailure(copy, rc, context);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main"); !backup) {
        outcome = lastFailure(copy, context);
    } else {
        // A count of -1 copies every page in one step.
        const int stepped = sqlite3_backup_step(backup, -1);
        // finish runs whatever step returned, so the backup object is always freed.
        sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            outcome = failureOf(stepped, 0, sqlite3_errstr(stepped), context);
    }
    sqlite3_close(copy);
    if (outcome) {
        // The copy is reopened through open, so it passes the same checks as any database, and
        // then the size test and quick_check.
        const auto opened = open(temporary);
        outcome =
            (opened ? (*opened)->checkIntegrity(temporary) : opened.status()).withContext(context);
    }
    // Only a copy that passed every check replaces the target, in a single rename.
    if (outcome && std::rename(temporary.c_str(), target.c_str()) != 0) {
        outcome = Status::ioError(context + systemReason(errno));
    }
    if (outcome) outcome = syncFolderOf(target).withContext(context);
    // On any failure the temporary file is removed if it is still under its own name.
    if (!outcome) std::remove(temporary.c_str());
    return outcome;
}

Status SqliteConnection::failure(std::string_view sql) const {
    // The statement goes to the log for whoever mends the fault; the user reads
    // only what went wrong.
    std::cerr << "SQLite: " << sqlite3_errmsg(db_) << " [" << sql << "]" << std::endl;
    return lastFailure(db_, "数据库操作失败: ");
}

Result<SqliteConnection::Lease> SqliteConnection::lease(std::string_view sql) {
    const std::string key(sql);
    const auto found = statements_.find(key);
    // A cached statement that another caller is stepping is not restarted; the text is prepared
    // anew for this use.
    if (found != statements_.end() && !inUse_.count(found->second)) {
        return Lease(this, found->second, true);
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // Only the first preparation of a text is cached and flagged persistent. Preparations for
    // nested uses are finalised when their lease ends.
    const bool cache = found == statements_.end();
    if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()),
                           cache ? SQLITE_PREPARE_PERSISTENT : 0, &statement, &tail) != SQLITE_OK) {
        return failure(sql);
    }
    const std::string_view rest(tail);
    // tail points past the first statement, and anything there but blanks and semicolons is a
    // second statement, so the text is refused rather than partly run. Text that compiles to no
    // statement, leaving it null, is refused here too.
    if (!statement || rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(statement);
        std::cerr << "SQLite: more than one statement [" << sql << "]" << std::endl;
        return Status::refused("数据库操作失败: 一次只能执行一条语句");
    }
    if (cache) statements_.emplace(key, statement);
    return Lease(this, statement, cache);
}

Result<SqliteConnection::Lease> SqliteConnection::bound(std::string_view sql,
                                                        const std::vector<SqlValue>& params) {
    if (!db_) return Status::ioError("数据库未连接");
    auto leased = lease(sql);
    if (!leased) return leased.status();
    sqlite3_stmt* statement = leased->get();
    // Every placeholder needs a value and no value may be left over. Two placeholders with three
    // values, for example, are refused before anything is bound.
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != params.size()) {
        std::cerr << "SQLite: " << params.size() << " values for the placeholders of [" << sql
                  << "]" << std::endl;
        return Status::error("数据库操作失败: 参数个数不符");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (bindValue(statement, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
            // Returning the error drops the lease, which resets the statement and clears the
            // bindings already made.
            return failure(sql);
        }
    }
    return leased;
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
    // These are read from the connection once the lease is gone, so they describe its most recent
    // insert or write.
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
    // The view points into SQLite's memory and lasts only until the row moves on. A NULL column
    // gives an empty view.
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
    sqlite3_stmt* statement = found->get();
    // Column names are copied before stepping; a statement without result columns adds none.
    if (columns) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            columns->emplace_back(sqlite3_column_name(statement, c));
        }
    }
    const StatementRow row(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) visit(row);
    return rc == SQLITE_DONE ? Status::ok() : failure(sql);
}

}  // namespace pennywren
