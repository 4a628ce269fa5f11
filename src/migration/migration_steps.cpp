/*
 * Builds a new file from template bytes beside its target, fills it through a callback, and only
 * then keeps the original and names the result, so any failure before placing leaves the old file
 * and target as they were. Also carries an SQLite table's autonumber past the last old id.
 */
#include "migration/migration_steps.h"

#include <filesystem>

#include "migration/migration_files.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// Keeps the trailing slash: "/a/b.db" gives "/a/"; a bare name gives the current folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Whether the target is the old file itself.
bool isSameFile(const std::string& oldPath, const std::string& targetPath) {
    // A missing target or any error counts as not the same file.
    std::error_code error;
    return std::filesystem::equivalent(oldPath, targetPath, error);
}

Status built(LedgerStore& store, const std::string& path,
             const std::function<Status(LedgerStore&)>& fill) {
    if (Status connected = store.connect(path); !connected) return connected;
    Status filled = fill(store);
    // Integrity is checked only after a successful fill; disconnect runs in every case, so the
    // file is closed before it is renamed.
    if (filled) filled = store.checkIntegrity();
    store.disconnect();
    return filled;
}

}  // namespace

Result<PlacedFile> buildAndPlace(const std::string& oldPath, const std::string& targetPath,
                                 const std::string& bakFolder, std::string_view templateBytes,
                                 const std::function<Status(LedgerStore&)>& fill) {
    const bool replacing = isSameFile(oldPath, targetPath);
    if (!replacing && fileExists(targetPath)) {
        return Status::refused("文件 " + targetPath + " 已经存在, 没有覆盖它; 请换一个名字。");
    }
    if (replacing && bakFolder.empty()) {
        return Status::refused("没有保存原文件的文件夹, 不能替换 " + oldPath + "。");
    }
    const std::string failed =
        "新文件 " + targetPath + " 没有建成, 原文件 " + oldPath + " 保持不变: ";
    auto build = BuildFile::create(folderOf(targetPath));
    if (!build) return build.status().withContext(failed);
    Status made = writeFileAtomically(build->path(), templateBytes);
    LedgerStore store;
    if (made) made = built(store, build->path(), fill);
    // A cancel is returned as is, without the failure context.
    if (!made) return made.code() == StatusCode::Cancelled ? made : made.withContext(failed);

    PlacedFile placed{targetPath, ""};
    // The original is kept before the new file is placed, so a replaced old file already has its
    // bytes in the backup folder.
    if (!bakFolder.empty()) {
        auto kept = keepOriginal(oldPath, bakFolder, replacing);
        if (!kept) return kept.status().withContext(failed);
        placed.originalPath = *kept;
    }
    if (Status put = build->putInPlace(targetPath, replacing); !put) return put.withContext(failed);
    return placed;
}

Status continueAutonumber(LedgerCursor& cursor, std::string_view table, long long last) {
    // The insert adds a row only when the table has none, and the update only raises seq: seq 7
    // with last 5 stays 7.
    if (last <= 0) return Status::ok();
    const std::vector<SqlValue> params = {std::string(table), last};
    Status kept = cursor.query(
        "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
        "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)",
        params);
    if (!kept) return kept;
    return cursor.query("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2", params);
}

}  // namespace pennywren
