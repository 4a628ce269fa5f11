#include "ledger/schema_version.h"

#include <string>
#include <vector>

#include "ledger/ledger_schema.h"
#include "ledger/month_totals.h"
#include "ledger/sql_text.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// 128 random bits as 32 lower-case hexadecimal characters, made by SQLite.
constexpr std::string_view kNewGlobalId = "lower(hex(randomblob(16)))";

// Marks the month of an Entry (NEW or OLD) stale, writing only when it is
// not stale yet, so that a run of additions to one month costs one write.
std::string markStale(const std::string& row) {
    const std::string month = "coalesce(" + row + ".\"我的月\", '')";
    return sqlText({"INSERT OR IGNORE INTO ", schema::kMonthTotalsTable, " (\"我的月\") VALUES (",
                    month, "); UPDATE ", schema::kMonthTotalsTable,
                    " SET \"待重算\" = 1 WHERE \"我的月\" = ", month, " AND \"待重算\" = 0; "});
}

// Version 2: a total per month, which triggers mark stale whenever an Entry
// of the month is added, changed or deleted; a stale month is summed again
// from its rows (see month_totals.h), so no rounding ever accumulates. And
// indexes on the learned values.
std::vector<std::string> version2() {
    return {
        sqlText({"CREATE TABLE IF NOT EXISTS ", schema::kMonthTotalsTable,
                 " (\"我的月\" VARCHAR(50) COLLATE NOCASE PRIMARY KEY NOT NULL, "
                 "\"支出合计\" DOUBLE NOT NULL DEFAULT 0, \"收入合计\" DOUBLE NOT NULL DEFAULT 0, "
                 "\"记录数\" INTEGER NOT NULL DEFAULT 0, \"待重算\" INTEGER NOT NULL DEFAULT 1)"}),
        sqlText({"CREATE TRIGGER IF NOT EXISTS home_sz_month_added AFTER INSERT ON ",
                 schema::kEntryTable, " BEGIN ", markStale("NEW"), "END"}),
        sqlText({"CREATE TRIGGER IF NOT EXISTS home_sz_month_deleted AFTER DELETE ON ",
                 schema::kEntryTable, " BEGIN ", markStale("OLD"), "END"}),
        sqlText({"CREATE TRIGGER IF NOT EXISTS home_sz_month_changed "
                 "AFTER UPDATE OF \"我的月\", \"我的支出\", \"我的收入\" ON ",
                 schema::kEntryTable, " BEGIN ", markStale("OLD"), markStale("NEW"), "END"}),
        sqlText({"INSERT OR IGNORE INTO ", schema::kMonthTotalsTable,
                 " (\"我的月\") SELECT DISTINCT coalesce(\"我的月\", '') FROM ",
                 schema::kEntryTable}),
        // Counting a value finds its row by the value.
        sqlText({"CREATE INDEX IF NOT EXISTS home_names_value ON ", schema::kNamesTable,
                 " (\"操作员名字\")"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_cyzc_value ON ", schema::kExpenseNotesTable,
                 " (\"常用支出事件\")"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_cysr_value ON ", schema::kIncomeNotesTable,
                 " (\"常用收入事件\")"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_cyjezc_value ON ", schema::kExpenseAmountsTable,
                 " (\"常用金额\")"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_cyjesr_value ON ", schema::kIncomeAmountsTable,
                 " (\"常用金额\")"}),
    };
}

// Version 3: the bin. A deleted Entry keeps every column, its old number and
// when it was deleted, until it is restored, emptied or too old.
std::vector<std::string> version3() {
    return {
        sqlText(
            {"CREATE TABLE IF NOT EXISTS ", schema::kEntryBinTable,
             " (\"回收编号\" INTEGER PRIMARY KEY AUTOINCREMENT, \"我的编号\" INTEGER, "
             "\"我的日期\" VARCHAR(50) COLLATE NOCASE, \"我的支出\" DOUBLE, \"我的收入\" DOUBLE, "
             "\"我的备注\" TEXT COLLATE NOCASE, \"我的操作员\" VARCHAR(50) COLLATE NOCASE, "
             "\"我的日\" VARCHAR(50) COLLATE NOCASE, \"我的月\" VARCHAR(50) COLLATE NOCASE, "
             "\"我的年\" VARCHAR(50) COLLATE NOCASE, \"我的时间\" DATETIME, "
             "\"删除时间\" VARCHAR(50) COLLATE NOCASE)"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_sz_bin_deleted ON ", schema::kEntryBinTable,
                 " (\"删除时间\")"}),
    };
}

// The identity columns of an Entry, in the order a table that holds Entries gets them.
constexpr std::string_view kIdentityColumns[][2] = {
    {"全局编号", "TEXT"},
    {"修改毫秒", "INTEGER NOT NULL DEFAULT 0"},
    {"修改计数", "INTEGER NOT NULL DEFAULT 0"},
    {"修改电脑", "TEXT NOT NULL DEFAULT ''"},
};

// Adds the identity columns the table lacks (a file may have been given
// some by an earlier upgrade of its own) and gives every row an id.
Status addIdentity(LedgerCursor& cursor, std::string_view table) {
    for (const auto& [column, kind] : kIdentityColumns) {
        Status found = cursor.query("SELECT count(*) AS n FROM pragma_table_info(?) WHERE name = ?",
                                    {table, column});
        if (!found) return found;
        if (cursor.getInt("n") > 0) continue;
        if (Status added = cursor.query(
                sqlText({"ALTER TABLE ", table, " ADD COLUMN \"", column, "\" ", kind}));
            !added) {
            return added;
        }
    }
    const std::vector<std::string> steps = {
        sqlText({"UPDATE ", table, " SET \"全局编号\" = ", kNewGlobalId,
                 " WHERE \"全局编号\" IS NULL"}),
        sqlText(
            {"CREATE UNIQUE INDEX IF NOT EXISTS ", table, "_global ON ", table, " (\"全局编号\")"}),
        // Whatever adds a row (a write, a copy, an old file's migration), the row
        // gets an id.
        sqlText({"CREATE TRIGGER IF NOT EXISTS ", table, "_global_given AFTER INSERT ON ", table,
                 " WHEN NEW.\"全局编号\" IS NULL BEGIN UPDATE ", table,
                 " SET \"全局编号\" = ", kNewGlobalId, " WHERE rowid = NEW.rowid; END"}),
        // Sharing sends what this computer changed since it last sent.
        sqlText({"CREATE INDEX IF NOT EXISTS ", table, "_changed ON ", table,
                 " (\"修改电脑\", \"修改毫秒\", \"修改计数\")"}),
    };
    for (const std::string& sql : steps) {
        if (Status ran = cursor.query(sql); !ran) return ran;
    }
    return Status::ok();
}

// Version 4: every Entry, in the ledger or the bin, has a global id and the
// hybrid time of its last change, so that one ledger can be kept on several
// computers; Entries removed for good leave their id and time behind.
std::vector<std::string> version4() {
    return {
        sqlText({"CREATE TABLE IF NOT EXISTS ", schema::kGoneTable,
                 " (\"全局编号\" TEXT PRIMARY KEY NOT NULL, \"修改毫秒\" INTEGER NOT NULL, "
                 "\"修改计数\" INTEGER NOT NULL, \"修改电脑\" TEXT NOT NULL)"}),
        sqlText({"CREATE INDEX IF NOT EXISTS home_sz_gone_changed ON ", schema::kGoneTable,
                 " (\"修改电脑\", \"修改毫秒\", \"修改计数\")"}),
        sqlText({"CREATE TABLE IF NOT EXISTS ", schema::kSyncTable,
                 " (\"键\" TEXT PRIMARY KEY NOT NULL, \"值\" TEXT NOT NULL)"}),
        // A change of the profile or the notepad is sent by a shared ledger.
        sqlText({"CREATE TRIGGER IF NOT EXISTS home_zbname_changed AFTER UPDATE ON ",
                 schema::kProfileTable, " BEGIN INSERT OR REPLACE INTO ", schema::kSyncTable,
                 " (\"键\", \"值\") VALUES ('资料待发', '1'); END"}),
        sqlText({"CREATE TRIGGER IF NOT EXISTS home_texts_changed AFTER UPDATE ON ",
                 schema::kNotepadTable, " BEGIN INSERT OR REPLACE INTO ", schema::kSyncTable,
                 " (\"键\", \"值\") VALUES ('记事本待发', '1'); END"}),
        sqlText({"CREATE TABLE IF NOT EXISTS ", schema::kMergedTable,
                 " (\"电脑\" TEXT PRIMARY KEY NOT NULL, \"段\" INTEGER NOT NULL, "
                 "\"位置\" INTEGER NOT NULL, \"下一序号\" INTEGER NOT NULL, "
                 "\"最后修改\" TEXT NOT NULL DEFAULT '')"}),
    };
}

Status runAll(LedgerCursor& cursor) {
    for (const auto& steps : {version2(), version3(), version4()}) {
        for (const std::string& sql : steps) {
            if (Status ran = cursor.query(sql); !ran) return ran;
        }
    }
    for (std::string_view table : {schema::kEntryTable, schema::kEntryBinTable}) {
        if (Status given = addIdentity(cursor, table); !given) return given;
    }
    if (auto settled = settleMonthTotals(cursor); !settled) return settled.status();
    return cursor.query("PRAGMA user_version = " + std::to_string(kLedgerVersion));
}

}  // namespace

Result<int> ledgerVersion(LedgerStore& store) {
    LedgerCursor cursor;
    store.bindCursor(cursor);
    if (Status read = cursor.query("PRAGMA user_version"); !read) return read;
    const int version = cursor.getInt("user_version");
    return version < 1 ? 1 : version;
}

Status upgradeLedger(LedgerStore& store, const std::string& backupPath) {
    const auto version = ledgerVersion(store);
    if (!version) return version.status();
    if (*version > kLedgerVersion) {
        return Status::refused("帐本 " + store.path() + " 由较新版本的程序保存 (格式版本 " +
                               std::to_string(*version) + "), 本程序只认识到版本 " +
                               std::to_string(kLedgerVersion) +
                               "。为了不损坏它, 没有打开; 请使用新版程序。");
    }
    if (*version == kLedgerVersion) return Status::ok();

    LedgerCursor cursor;
    store.bindCursor(cursor);
    if (Status counted = cursor.query(sqlText({"SELECT count(*) AS n FROM ", schema::kEntryTable}));
        !counted) {
        return counted;
    }
    if (cursor.getInt("n") > 0) {
        Status copied = makeFolders(backupPath.substr(0, backupPath.rfind('/')));
        if (copied) copied = store.backupTo(backupPath);
        if (!copied) {
            return copied.withContext("帐本升级前无法备份, 没有升级: ");
        }
    }
    if (Status begun = store.beginTransaction(); !begun) return begun;
    if (Status upgraded = runAll(cursor); !upgraded) {
        (void)store.rollback();
        return upgraded.withContext("帐本 " + store.path() + " 无法升级: ");
    }
    return store.commit();
}

}  // namespace pennywren
