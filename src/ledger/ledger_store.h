#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ledger/ledger_cursor.h"
#include "platform/sqlite_connection.h"
#include "platform/status.h"

namespace pennywren {

// A connection to one ledger or diary file. Cursors are bound to it and stop
// working when it disconnects, until they are bound again.
class LedgerStore {
  public:
    LedgerStore() = default;
    ~LedgerStore();
    LedgerStore(const LedgerStore&) = delete;
    LedgerStore& operator=(const LedgerStore&) = delete;

    // Opens an existing database file; an open connection is closed first.
    // Fails, without touching the file, when it is missing or not a database.
    // Database passwords are not supported: the password must be empty.
    Status connect(const std::string& path, const std::string& databasePassword = {});
    bool isConnected() const;
    void disconnect();
    // Whether the connected file is whole (see SqliteConnection::checkIntegrity),
    // or at least as long as its pages say (checkSize, at once).
    Status checkIntegrity();
    Status checkSize();
    // Copies the connected file into a checked backup (see SqliteConnection::backupTo).
    Status backupTo(const std::string& target);
    const std::string& path() const { return path_; }

    // Closes the cursor and binds it to this connection; while the store is
    // not connected, the cursor's statements fail.
    void bindCursor(LedgerCursor& cursor) const;

    // Groups many writes so they reach the disk once.
    Status beginTransaction();
    Status commit();
    Status rollback();
    // Runs the work in one transaction: committed when it succeeds, else
    // rolled back, so it lands whole or not at all.
    Status inTransaction(const std::function<Status()>& work);

  private:
    Status execute(std::string_view sql);

    std::shared_ptr<SqliteConnection> connection_;
    std::string path_;
};

}  // namespace pennywren
