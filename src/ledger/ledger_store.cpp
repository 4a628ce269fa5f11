/*
 * Wraps one shared SqliteConnection and the path it was opened on. Every operation first checks
 * that the connection is open and otherwise returns the same not-connected error. Cursors share
 * the connection through bindCursor, and transactions are plain BEGIN, COMMIT and ROLLBACK
 * statements run through execute.
 */
#include "ledger/ledger_store.h"

#include "platform/sqlite_connection.h"

namespace pennywren {

namespace {

Status notConnected() { return Status::ioError("帐本数据库未连接"); }

}  // namespace

LedgerStore::~LedgerStore() { disconnect(); }

Status LedgerStore::connect(const std::string& path, const std::string& databasePassword) {
    // Disconnecting first means a failed connect leaves the store unconnected, not still attached
    // to the previous file.
    disconnect();
    if (!databasePassword.empty()) return Status::refused("不支持数据库密码: " + path);
    auto opened = SqliteConnection::open(path);
    if (!opened) return opened.status();
    connection_ = std::move(opened).value();
    path_ = path;
    return Status::ok();
}

Status LedgerStore::checkIntegrity() {
    if (!isConnected()) return notConnected();
    return connection_->checkIntegrity(path_);
}

Status LedgerStore::checkSize() {
    if (!isConnected()) return notConnected();
    return connection_->checkSize(path_);
}

Status LedgerStore::backupTo(const std::string& target) {
    if (!isConnected()) return notConnected();
    return connection_->backupTo(target);
}

bool LedgerStore::isConnected() const { return connection_ && connection_->isOpen(); }

void LedgerStore::disconnect() {
    if (connection_) connection_->close();
    connection_.reset();
    path_.clear();
}

void LedgerStore::bindCursor(LedgerCursor& cursor) const {
    cursor.closeCursor();
    // The cursor holds the same shared_ptr. After disconnect it keeps the closed connection object
    // alive, and isOpen on that object is false.
    cursor.connection_ = connection_;
}

Status LedgerStore::execute(std::string_view sql) {
    if (!isConnected()) return notConnected();
    return connection_->run(sql).status();
}

Status LedgerStore::beginTransaction() { return execute("BEGIN"); }
Status LedgerStore::commit() { return execute("COMMIT"); }
Status LedgerStore::rollback() { return execute("ROLLBACK"); }

Status LedgerStore::inTransaction(const std::function<Status()>& work) {
    if (Status begun = beginTransaction(); !begun) return begun;
    Status done = work();
    // A failed commit is rolled back too. The rollback's own status is dropped, so the caller sees
    // the first failure.
    if (done) done = commit();
    if (!done) (void)rollback();
    return done;
}

}  // namespace pennywren
