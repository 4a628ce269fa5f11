#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "migration/jet_values.h"
#include "platform/status.h"

namespace pennywren {

// Whether the file starts as a Jet 3 or Jet 4 database does (Access 97 and
// 2000-2003 ".mdb"), read from its first bytes only; a newer ".accdb" is not.
bool isOldFormatFile(const std::string& path);

// What a table's definition says of it.
struct JetTableCounts {
    long long rows = 0;            // live rows
    long long lastAutonumber = 0;  // the highest number its autonumber column has given
};

// An old-format database opened for reading; the file is never written.
// Every failure names the file: one that is no Jet 3/4 database is refused,
// one whose pages, rows or long values do not hold together is damaged.
class JetFile {
  public:
    static Result<JetFile> open(const std::string& path);
    JetFile(JetFile&&) noexcept;
    JetFile& operator=(JetFile&&) noexcept;
    ~JetFile();

    const std::string& path() const;
    // Table names compare without regard to ASCII letter case, as Jet's do.
    bool hasTable(std::string_view table) const;
    Result<JetTableCounts> counts(std::string_view table) const;
    // The names of the file's own tables (not the system's), as its catalogue
    // lists them.
    std::vector<std::string> tableNames() const;
    // The names of the table's columns in their order; damaged when its
    // definition cannot be read.
    Result<std::vector<std::string>> columnNames(std::string_view table) const;

    // Hands every live row of the table to the visitor, in the order the file
    // keeps them, with the named columns in the order asked; the row may be
    // moved from. A row that was moved when it grew is read at its new place
    // once; deleted rows are skipped. Fails when a column is missing or of a
    // kind that cannot be read, when the file is damaged, when the rows read
    // are not as many as the table says, or with the first failure of the
    // visitor, which ends the reading.
    using RowVisitor = std::function<Status(std::vector<JetValue>& row)>;
    Status forEachRow(std::string_view table, const std::vector<std::string_view>& columns,
                      const RowVisitor& visit);

  private:
    struct Handle;
    explicit JetFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace pennywren
