/*
 * Opens an old Jet 3/4 database read-only through libmdb and lists its user tables. open checks
 * the header and the file size before libmdb reads anything. It then checks that the table
 * catalogue is whole and that each user table's definition page lies inside the file. A JetFile
 * owns the libmdb handle through Handle, and the catalogue entries it keeps stay valid for as long
 * as that handle. Callers name tables case-insensitively and read counts, column names or rows.
 */
#include "migration/jet_file.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

#include "migration/jet_scan.h"
#include "platform/ascii_case.h"
#include "platform/regular_file.h"

namespace pennywren {

namespace {

// The first page: a fixed mark, the engine's name, and at 0x14 the version.
constexpr std::array<unsigned char, 4> kMark = {0x00, 0x01, 0x00, 0x00};
constexpr std::string_view kEngine("Standard Jet DB\0", 16);
constexpr std::size_t kVersionAt = 0x14;
// The catalogue of tables and its definition's fixed page.
constexpr std::string_view kCatalog = "MSysObjects";
constexpr unsigned long kCatalogPage = 2;

// 0 for Jet 3, 1 for Jet 4; -1 when the bytes are no Jet 3/4 header.
int jetVersionOf(const RegularFile& file) {
    // Reads the bytes up to and including the version byte at 0x14; a shorter file fails the read
    // and is not Jet.
    char head[kVersionAt + 1] = {};
    if (::pread(file.descriptor(), head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return -1;
    if (std::memcmp(head, kMark.data(), kMark.size()) != 0) return -1;
    if (std::string_view(head + kMark.size(), kEngine.size()) != kEngine) return -1;
    const int version = static_cast<unsigned char>(head[kVersionAt]);
    // Only versions 0 and 1 are accepted; any other value counts as not Jet.
    return version <= 1 ? version : -1;
}

Status notJet(const std::string& path) {
    return Status::refused("文件 " + path + " 不是旧格式 (Jet 3/4) 的数据库, 无法转换。");
}

// Whether the catalogue libmdb read holds every row its table counts.
Status checkCatalogueWhole(const JetSource& source) {
    MdbHandle* mdb = source.mdb;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // The catalogue's own entry is the one whose definition sits on page 2 and whose name
        // matches in any letter case.
        if (entry->table_pg == kCatalogPage &&
            equalsIgnoringAsciiCase(entry->object_name, kCatalog)) {
            // Reads every row, keeping only Id and discarding it; the scan's status says whether
            // all counted rows were there.
            return scanJetTable(source, entry, {"Id"},
                                [](std::vector<JetValue>&) { return Status::ok(); });
        }
    }
    // No entry for the catalogue itself means it was not read in full.
    return jetDamaged(source.path, "数据表目录不完整");
}

}  // namespace

Status jetDamaged(const std::string& path, const std::string& what) {
    return Status::damaged("旧格式文件 " + path + " 已损坏, 无法转换: " + what);
}

struct JetFile::Handle {
    JetSource source;
    std::vector<MdbCatalogEntry*> tables;

    // Closes the libmdb handle, which owns the catalogue entries in tables.
    ~Handle() {
        if (source.mdb) mdb_close(source.mdb);
    }
    // First table whose name matches ignoring ASCII case; nullptr when none does.
    MdbCatalogEntry* table(std::string_view name) const {
        for (MdbCatalogEntry* entry : tables) {
            if (equalsIgnoringAsciiCase(entry->object_name, name)) return entry;
        }
        return nullptr;
    }
};

bool isOldFormatFile(const std::string& path) {
    const auto file = RegularFile::open(path);
    // Only the header is checked; a file with a good header can still be refused by open.
    return file && jetVersionOf(*file) >= 0;
}

Result<JetFile> JetFile::open(const std::string& path) {
    const auto file = RegularFile::open(path);
    if (!file) return file.status();
    const int version = jetVersionOf(*file);
    if (version < 0) return notJet(path);
    // Version 0 uses 2048-byte pages, version 1 uses 4096.
    const long long pageSize = version == 0 ? 2048 : 4096;
    // Pages 0 to 2 must exist for the catalogue page: a Jet 4 file of 12288 bytes passes, while
    // one of 8192 or 10000 bytes is damaged.
    if (file->size() % pageSize != 0 || file->size() < 3 * pageSize) {
        return jetDamaged(path, "文件不完整 (" + std::to_string(file->size()) + " 字节)");
    }
    auto handle = std::make_unique<Handle>();
    handle->source.path = path;
    handle->source.pages = file->size() / pageSize;
    // Through the descriptor checked above, not the name, which may be another file by now.
    handle->source.mdb = mdb_open(file->samePath().c_str(), MDB_NOFLAGS);
    MdbHandle* mdb = handle->source.mdb;
    // The page size libmdb reads from the header must agree with the one derived from the version
    // byte.
    if (!mdb || mdb->fmt->pg_size != pageSize) return jetDamaged(path, "文件头无法读取");
    if (!mdb_read_catalog(mdb, MDB_TABLE)) return jetDamaged(path, "数据表目录无法读取");
    // A cut file yields part of the catalogue and would pass for no ledger.
    if (Status whole = checkCatalogueWhole(handle->source); !whole) return whole;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // Only user tables are kept, so the catalogue and other tables libmdb does not count as
        // user tables cannot be named.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
            // A definition page beyond the last page means the file was cut short.
            if (static_cast<long long>(entry->table_pg) >= handle->source.pages) {
                return jetDamaged(
                    path, std::string("数据表 ") + entry->object_name + " 的定义不在文件中");
            }
            handle->tables.push_back(entry);
        }
    }
    return JetFile(std::move(handle));
}

JetFile::JetFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
JetFile::JetFile(JetFile&&) noexcept = default;
JetFile& JetFile::operator=(JetFile&&) noexcept = default;
JetFile::~JetFile() = default;

const std::string& JetFile::path() const { return handle_->source.path; }

bool JetFile::hasTable(std::string_view table) const { return handle_->table(table) != nullptr; }

Result<JetTableCounts> JetFile::counts(std::string_view table) const {
    MdbCatalogEntry* entry = handle_->table(table);
    if (!entry)
        return Status::notFound("旧格式文件 " + path() + " 没有数据表 " + std::string(table));
    MdbHandle* mdb = handle_->source.mdb;
    // A short page read, or a page not marked as a table definition, is damaged.
    if (mdb_read_pg(mdb, entry->table_pg) != mdb->fmt->pg_size ||
        mdb->pg_buf[0] != MDB_PAGE_TABLE) {
        return jetDamaged(path(), "数据表 " + std::string(table) + " 的定义无法读取");
    }
    // The autonumber's last value follows the row count in the definition.
    const int at = mdb->fmt->tab_num_rows_offset;
    return JetTableCounts{mdb_get_int32(mdb->pg_buf, at), mdb_get_int32(mdb->pg_buf, at + 4)};
}

std::vector<std::string> JetFile::tableNames() const {
    std::vector<std::string> names;
    for (MdbCatalogEntry* entry : handle_->tables) names.emplace_back(entry->object_name);
    return names;
}

Result<std::vector<std::string>> JetFile::columnNames(std::string_view table) const {
    MdbCatalogEntry* entry = handle_->table(table);
    if (!entry)
        return Status::notFound("旧格式文件 " + path() + " 没有数据表 " + std::string(table));
    // Freed by mdb_free_tabledef whichever return is taken.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> definition(mdb_read_table(entry),
                                                                    mdb_free_tabledef);
    // A column list shorter or longer than the count in the definition is damaged.
    if (!definition || !mdb_read_columns(definition.get()) ||
        definition->columns->len != definition->num_cols) {
        return jetDamaged(path(), "数据表 " + std::string(table) + " 的定义无法读取");
    }
    std::vector<std::string> names;
    for (unsigned i = 0; i < definition->num_cols; ++i) {
        names.emplace_back(
            static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, i))->name);
    }
    return names;
}

// An unknown table is notFound, not damaged, so callers can tell a missing table from a broken
// file.
Status JetFile::forEachRow(std::string_view table, const std::vector<std::string_view>& columns,
                           const RowVisitor& visit) {
    MdbCatalogEntry* entry = handle_->table(table);
    if (!entry)
        return Status::notFound("旧格式文件 " + path() + " 没有数据表 " + std::string(table));
    return scanJetTable(handle_->source, entry, columns, visit);
}

}  // namespace pennywren
