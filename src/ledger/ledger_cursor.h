#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/date_time.h"
#include "platform/sql_value.h"
#include "platform/sqlite_connection.h"
#include "platform/status.h"

namespace pennywren {

// The rows of one statement, read whole, with a current row. Values reach SQL
// only as bound parameters ("?"); identifiers and order texts given here are
// the program's own constants, never user input.
class LedgerCursor {
  public:
    // Runs one statement. A select leaves its rows here, positioned on the first.
    Status query(std::string_view sql, std::vector<SqlValue> params = {});
    // Runs one select and hands each row to the visitor without keeping any:
    // the fast way through many rows. The cursor is left closed.
    Status forEachRow(std::string_view sql, const std::vector<SqlValue>& params,
                      const std::function<void(const RowReader&)>& visit);
    // All rows of the table, positioned on the first; rows can be changed and added.
    Status openTable(std::string_view table);
    // openTable sorted by the order text ("我的日期 desc").
    Status openTableSorted(std::string_view table, std::string_view order);

    int recordCount() const { return static_cast<int>(rows().size()); }
    // True when there is no current row (past the last, or no rows at all).
    bool atEnd() const { return position_ >= rows().size(); }
    void moveNext();

    // The current row's value converted to the asked kind. A null value, an
    // unknown column or no current row gives empty text, 0, kNoDate or no bytes.
    std::string getText(std::string_view column) const;
    double getNumber(std::string_view column) const;
    int getInt(std::string_view column) const;
    DateTime getDateTime(std::string_view column) const;
    Blob getBytes(std::string_view column) const;
    bool hasColumn(std::string_view column) const;

    // Starts a new row of the opened table; the setters then fill it.
    void addNew();
    void setText(std::string_view column, std::string_view value);
    void setNumber(std::string_view column, double value);
    void setInt(std::string_view column, long long value);
    void setDateTime(std::string_view column, const DateTime& value);
    void setBytes(std::string_view column, Blob value);
    // Saves the new row or the changes to the current row. Without pending
    // changes it does nothing and succeeds.
    Status update();
    // The id the database gave to the row last added through this cursor, by
    // update() or by an INSERT run by query().
    long long lastInsertId() const { return lastInsertId_; }
    // How many rows the last changing statement run by query() changed.
    long long changedRowCount() const { return changedRowCount_; }

    void closeCursor();

  private:
    friend class LedgerStore;

    using Rows = std::vector<std::vector<SqlValue>>;

    Status load(std::string_view sql, const std::vector<SqlValue>& params);
    // Opens the table for reading and changing, in the order the clause gives.
    Status openTableAs(std::string_view table, std::string_view orderClause);
    // The rows, read on first use after openTable: adding a row to a large
    // table must not read it whole.
    const Rows& rows() const;
    bool connected() const;
    std::optional<std::size_t> columnIndex(std::string_view column) const;
    const SqlValue* value(std::string_view column) const;
    void set(std::string_view column, SqlValue value);
    Status insertPending();
    Status updateCurrent();

    std::shared_ptr<SqliteConnection> connection_;
    std::vector<std::string> columns_;
    mutable Rows rows_;
    mutable std::vector<long long> rowIds_;  // per row, when a table was opened
    mutable std::string deferredSql_;        // reads the opened table's rows when not empty
    mutable Status deferredStatus_ = Status::ok();
    std::string table_;  // the opened table; empty after a plain query
    std::size_t position_ = 0;
    bool adding_ = false;
    std::vector<std::pair<std::string, SqlValue>> pending_;
    long long lastInsertId_ = 0;
    long long changedRowCount_ = 0;
};

}  // namespace pennywren
