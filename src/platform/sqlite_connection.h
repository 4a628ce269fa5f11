#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

    // Runs exactly one statement with its values bound to the "?" placeholders.
    Result<StatementResult> run(std::string_view sql, const std::vector<SqlValue>& params = {});

  private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    Result<sqlite3_stmt*> prepared(std::string_view sql);
    Status failure(std::string_view sql) const;

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace pennywren
