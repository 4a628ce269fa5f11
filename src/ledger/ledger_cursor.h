#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql_value.h"
#include "platform/sqlite_connection.h"
#include "platform/status.h"

namespace pennywren {

// Runs statements on the connection a LedgerStore bound it to (bindCursor);
// unbound, or once that connection closed, every statement fails. Values reach
// SQL only as bound parameters ("?"); the SQL texts are the program's own,
// never user input.
class LedgerCursor {
  public:
    // Runs one statement, forgetting what the cursor kept before. A select
    // keeps its first row for the getters below and drops the others: a read
    // of many rows goes through forEachRow.
    Status query(std::string_view sql, std::vector<SqlValue> params = {});
    // Runs one statement that keeps nothing (a write); the cursor is left
    // closed, and changedRowCount() is 0 after.
    Status run(std::string_view sql, std::vector<SqlValue> params = {});
    // Runs one select and hands each row to the visitor without keeping any.
    // The cursor is left closed.
    Status forEachRow(std::string_view sql, const std::vector<SqlValue>& params,
                      const std::function<void(const RowReader&)>& visit);

    // Whether the last query() was a select that gave a row.
    bool hasRow() const { return !row_.empty(); }
    // The kept row's value in the column of that name (letter case aside),
    // converted to the asked kind. A null value, an unknown column or no row
    // gives empty text or 0; getInt drops the fraction and stays within int.
    std::string getText(std::string_view column) const;
    double getNumber(std::string_view column) const;
    int getInt(std::string_view column) const;

    // After an INSERT run by query(), the id the database gave to the row it
    // added; kept when the cursor closes.
    long long lastInsertId() const { return lastInsertId_; }
    // After an INSERT, UPDATE or DELETE run by query(), how many rows it
    // changed; 0 once the cursor is closed.
    long long changedRowCount() const { return changedRowCount_; }

    // Forgets the kept row and the count of changed rows.
    void closeCursor();

  private:
    friend class LedgerStore;

    bool connected() const;
    const SqlValue* value(std::string_view column) const;

    std::shared_ptr<SqliteConnection> connection_;
    std::vector<std::string> columns_;
    std::vector<SqlValue> row_;  // empty without a row
    long long lastInsertId_ = 0;
    long long changedRowCount_ = 0;
};

}  // namespace pennywren
