/*
 * Copies the notes of an old-format diary into a new diary file. migrateDiary opens the old file
 * and refuses one without the diary table. It hands copyNotes to buildAndPlace, which supplies the
 * new store and places the result. copyNotes copies all rows in one transaction, tallies counts
 * and the creation-time range into the report, and reports progress through a ticker sized by the
 * old table's row count.
 */
#include "migration/diary_migration.h"

#include "family/diary.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/templates.h"
#include "migration/jet_file.h"
#include "migration/migration_steps.h"

namespace pennywren {

namespace {

Status copyNotes(JetFile& old, LedgerStore& store, const MigrationProgress& progress,
                 DiaryMigrationReport& report) {
    // Statements run through the cursor bound to the new store.
    LedgerCursor cursor;
    store.bindCursor(cursor);
    // Row count sizes the progress ticker; the last autonumber is used after the copy.
    const auto counts = old.counts(schema::kDiaryTable);
    if (!counts) return counts.status();
    ProgressTicker ticker(progress, counts->rows);
    // Progress is reported once before any row, so a zero-row diary still shows a start.
    if (Status told = ticker.tell(); !told) return told;
    const std::string insert =
        sqlText({"INSERT INTO ", schema::kDiaryTable,
                 " (id, DiaryContent, CreatDate, LastModifyTime) VALUES (?, ?, ?, ?)"});
    // Any failed status from the row visitor or the autonumber step comes back from inTransaction
    // and is returned as is.
    Status copied = store.inTransaction([&] {
        std::vector<SqlValue> values(4);
        Status read = old.forEachRow(
            schema::kDiaryTable, {"id", "DiaryContent", "CreatDate", "LastModifyTime"},
            [&](std::vector<JetValue>& note) {
                // The four values follow the column order of the insert: id, text, creation time,
                // modification time.
                for (std::size_t i = 0; i < note.size(); ++i) values[i] = storedValue(note[i]);
                ++report.notes;
                // A note counts as changed when its modification time is not NULL.
                report.changedNotes += !isNull(note[3]);
                // Only text creation times enter the range, compared as text: first is the
                // smallest, last the largest.
                if (const auto* created = std::get_if<std::string>(&values[2].variant())) {
                    if (report.firstCreated.empty() || *created < report.firstCreated) {
                        report.firstCreated = *created;
                    }
                    report.lastCreated = std::max(report.lastCreated, *created);
                }
                if (Status inserted = cursor.query(insert, values); !inserted) return inserted;
                return ticker.step();
            });
        // Runs only after every row was copied, so new notes get ids after the old file's last
        // autonumber.
        if (read) read = continueAutonumber(cursor, schema::kDiaryTable, counts->lastAutonumber);
        return read;
    });
    if (!copied) return copied;
    // The diary's bin, as the diary gives it to a file that has none.
    Diary diary;
    if (Status opened = diary.open(store.path()); !opened) return opened;
    return ticker.tell();
}

}  // namespace

// The report's paths are filled only when placing succeeded; any earlier status is returned
// instead.
Result<DiaryMigrationReport> migrateDiary(const std::string& oldPath, const std::string& targetPath,
                                          const std::string& bakFolder,
                                          const MigrationProgress& progress) {
    auto old = JetFile::open(oldPath);
    if (!old) return old.status();
    if (!old->hasTable(schema::kDiaryTable)) {
        return Status::refused("旧格式文件 " + oldPath + " 不是日记本: 缺少数据表 " +
                               std::string(schema::kDiaryTable) + "。");
    }
    DiaryMigrationReport report;
    auto placed =
        buildAndPlace(oldPath, targetPath, bakFolder, diaryTemplate(),
                      [&](LedgerStore& store) { return copyNotes(*old, store, progress, report); });
    if (!placed) return placed.status();
    report.diaryPath = placed->path;
    report.originalPath = placed->originalPath;
    return report;
}

}  // namespace pennywren
