#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sql_value.h"
#include "platform/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pennywren {

// What one statement gave back.
struct StatementResult {
    std::vector<std::string> columns;
    std::vector<std::vector<SqlValue>> rows;
    long long changes = 0;       // rows changed by an INSERT, UPDATE or DELETE
    long long lastInsertId = 0;  // id of the last row this connection inserted
};

// The current row of a running statement, read by column index.
class RowReader {
  public:
    virtual ~RowReader() = default;
    virtual int columnCount() const = 0;
    virtual SqlValue value(int column) const = 0;
    // Valid only while the visitor runs.
    virtual std::string_view text(int column) const = 0;
    virtual double number(int column) const = 0;
    virtual long long whole(int column) const = 0;
};

// One open SQLite database. Prepared statements are kept and reused per SQL text.
class SqliteConnection {
  public:
    // Opens an existing database file for reading and writing. Never creates
    // the file, and fails without writing to it when it is not a database.
    static Result<std::shared_ptr<SqliteConnection>> open(const std::string& path);

    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Whether the file is whole: its size matches its pages (checkSize, at
    // once) and SQLite's quick check, which reads every page, finds nothing
    // wrong. A damaged file is named in the failure.
    Status checkIntegrity(const std::string& path);
    Status checkSize(const std::string& path);
    Status quickCheck(const std::string& path);
    // Stops a statement running on another thread (quickCheck), which then fails.
    void interrupt();
    // Copies the whole database with SQLite's online backup into a temporary
    // file beside the target (createTemporaryFile), checks the copy, then
    // renames it into place.
    Status backupTo(const std::string& target);

    // Runs exactly one statement with its values bound to the "?" placeholders.
    Result<StatementResult> run(std::string_view sql, const std::vector<SqlValue>& params = {});
    // Runs one statement and hands each row to the visitor as it comes, without
    // keeping it; the column names go to `columns` when given.
    Status each(std::string_view sql, const std::vector<SqlValue>& params,
                const std::function<void(const RowReader&)>& visit,
                std::vector<std::string>* columns = nullptr);

  private:
    class Lease;

    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    Result<Lease> lease(std::string_view sql);
    Result<Lease> bound(std::string_view sql, const std::vector<SqlValue>& params);
    Status failure(std::string_view sql) const;

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::unordered_set<sqlite3_stmt*> inUse_;  // cached statements some caller is stepping
};

}  // namespace pennywren
