#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "migration/jet_file.h"
#include "migration/old_files.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// A data folder with its ledgers' folder and its backup folder, into which
// old files are copied and migrated.
class MigrationTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(makeFolders(ledgers)); }

    // A copy of the test file in the ledgers' folder.
    std::string inLedgers(const std::string& name, const std::string& as = {}) {
        const std::string path = ledgers + (as.empty() ? name : as);
        writeBytes(path, readBytes(oldFile(name)));
        return path;
    }

    // Every file under the data folder with its bytes.
    std::map<std::string, std::string> everything() const {
        std::map<std::string, std::string> files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder.path())) {
            const std::string path = item.path().string();
            files[path.substr(folder.path().size())] =
                item.is_regular_file() ? readBytes(path) : "";
        }
        return files;
    }

    // Every row of the table in the new file, by id, as stored.
    static std::map<long long, std::vector<SqlValue>> storedRows(const std::string& path,
                                                                 const std::string& sql) {
        LedgerStore store;
        EXPECT_TRUE(store.connect(path));
        LedgerCursor cursor;
        store.bindCursor(cursor);
        std::map<long long, std::vector<SqlValue>> rows;
        EXPECT_TRUE(cursor.forEachRow(sql, {}, [&](const RowReader& row) {
            std::vector<SqlValue> values;
            for (int c = 0; c < row.columnCount(); ++c) values.push_back(row.value(c));
            rows[row.whole(0)] = values;
        }));
        return rows;
    }

    // Every row of the table in the old file, by id, as the new file should store it.
    static std::map<long long, std::vector<SqlValue>> oldRows(
        const std::string& path, const std::string& table,
        const std::vector<std::string_view>& columns) {
        auto file = JetFile::open(path);
        EXPECT_TRUE(file) << file.status().message();
        std::map<long long, std::vector<SqlValue>> rows;
        EXPECT_TRUE(file->forEachRow(table, columns, [&](std::vector<JetValue>& row) {
            std::vector<SqlValue> values;
            for (const JetValue& value : row) values.push_back(storedValue(value));
            rows[std::get<long long>(row[0])] = values;
            return Status::ok();
        }));
        return rows;
    }

    TempFolder folder;
    const std::string ledgers = folder.file("Data/");
    const std::string bak = folder.file("Bak/");
};

}  // namespace pennywren::testing
