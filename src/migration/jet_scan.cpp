/*
 * Reads the live rows of one Jet table straight from its data pages through mdbtools, decoding the
 * asked columns into JetValues for a visitor. scanJetTable loads the table definition.
 * TableScan::planColumns then maps the asked names to column positions once. run walks every data
 * page, finds each row with findRow and decodes it through visitRow and decode. Memo and OLE
 * values kept outside the row go through LongValues, which reads long-value pages on a cloned
 * handle so the buffer holding the current row's page is not replaced. Every offset taken from the
 * file is checked against the page or the file's page count before use, and any inconsistency
 * becomes a damaged-file status.
 */
#include "migration/jet_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "migration/jet_text.h"
#include "platform/ascii_case.h"

namespace pennywren {

namespace {

// Flags in the high bits of a row's offset on its data page.
constexpr unsigned kDeletedFlag = 0x8000;  // deleted, or the new place of a moved row
constexpr unsigned kPointerFlag = 0x4000;  // the row moved: it holds where it is now
// The low 13 bits give the row's start within the page; the flag bits above must be masked off
// before the word is used as an offset.
constexpr unsigned kOffsetMask = 0x1FFF;
// The flags in the high bits of a long value's length.
constexpr std::uint32_t kInlineValue = 0x80000000;
// Set when the whole value lies in one long-value row. With both flags clear the value is a chain
// of rows, each starting with the pointer to the next. Both flags set at once is rejected as
// damage.
constexpr std::uint32_t kSingleRowValue = 0x40000000;
constexpr std::uint32_t kLengthMask = 0x3FFFFFFF;
// A long-value field starts with 12 bytes: the length word carrying these flags, then at offset 4
// the pointer to the first long-value row; inline bytes follow the header.
constexpr std::size_t kLongValueHeader = 12;

// Little-endian readers; the caller keeps the two or four bytes inside its buffer.
unsigned le16(const unsigned char* at) { return at[0] | (at[1] << 8); }
std::uint32_t le32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t(at[3]) << 24);
}

// Where one row lies on a page (data or long-value page) and its flags.
struct RowPlace {
    int start = 0;
    int size = 0;
    unsigned flags = 0;
};

// Looks up one row in the page's offset table, which starts two bytes after the row count at
// countAt. Rows are stored from the page end backwards, so a row ends where the previous row
// starts and row 0 ends at the page end. Example: a count of 3 at countAt 12 gives tableEnd 20;
// row 1 starts at the word at 16 and ends at the word at 14. It fails, leaving place untouched,
// for a row number out of range, an offset table running past the page, or a span that is empty,
// overlaps the table or passes the page end.
bool findRow(const unsigned char* page, int pageSize, int countAt, unsigned row, RowPlace& place) {
    const unsigned count = le16(page + countAt);
    const int tableEnd = countAt + 2 + 2 * static_cast<int>(count);
    if (row >= count || tableEnd > pageSize) return false;
    const unsigned word = le16(page + countAt + 2 + 2 * row);
    const int start = static_cast<int>(word & kOffsetMask);
    const int end =
        row == 0 ? pageSize : static_cast<int>(le16(page + countAt + 2 * row) & kOffsetMask);
    if (start < tableEnd || start >= end || end > pageSize) return false;
    // Only the two flag bits are kept, so callers can compare against kDeletedFlag exactly.
    place = {start, end - start, word & (kDeletedFlag | kPointerFlag)};
    return true;
}

std::string_view bytesOf(const unsigned char* page, int start, int size) {
    return {reinterpret_cast<const char*>(page) + start, static_cast<std::size_t>(size)};
}

// Memo and OLE values kept outside their row, read through a handle of their
// own so the page of the rows being read stays in place.
class LongValues {
  public:
    // The cloned handle is the one whose page buffer rowAt fills; a null result of the clone is
    // tolerated by the destructor.
    explicit LongValues(const JetSource& source)
        : source_(source), handle_(mdb_clone_handle(source.mdb)) {}
    ~LongValues() {
        if (handle_) mdb_close(handle_);
    }
    LongValues(const LongValues&) = delete;
    LongValues& operator=(const LongValues&) = delete;

    // The value whose field (header and any bytes kept in the row) is given.
    Result<std::string> read(std::string_view field, const std::string& column) {
        // A field shorter than the header is damage; an inline value must fit in the bytes after
        // the header.
        if (field.size() < kLongValueHeader) return broken(column, kIncomplete);
        const auto* header = reinterpret_cast<const unsigned char*>(field.data());
        const std::uint32_t word = le32(header);
        const std::size_t length = word & kLengthMask;
        if ((word & kInlineValue) && (word & kSingleRowValue)) return broken(column, kIncomplete);
        if (word & kInlineValue) {
            if (field.size() - kLongValueHeader < length) return broken(column, kIncomplete);
            return std::string(field.substr(kLongValueHeader, length));
        }
        // For the out-of-row forms, the header's second word points to the first long-value row.
        std::uint32_t next = le32(header + 4);
        if (word & kSingleRowValue) {
            std::string_view row;
            if (!rowAt(next, row)) return broken(column, kIncomplete);
            // A single-row value must fill its row exactly: a length of 300 needs a row of exactly
            // 300 bytes.
            if (row.size() != length) return broken(column, kWrongLength);
            return std::string(row);
        }
        // A chain that comes back to a row it passed, or goes on once the
        // value is whole, would bring in repeated or foreign bytes.
        std::string value;
        std::unordered_set<std::uint32_t> passed;
        while (value.size() < length) {
            std::string_view row;
            if (!passed.insert(next).second) return broken(column, kLoops);
            // Each chained row begins with four bytes pointing to the next row (0 at the end) and
            // adds the rest. Example: a length of 10 read from rows of 4+6 and 4+4 bytes ends with
            // 10 bytes, and the second row's pointer must then be 0.
            if (!rowAt(next, row) || row.size() < 4) return broken(column, kIncomplete);
            next = le32(reinterpret_cast<const unsigned char*>(row.data()));
            value.append(row.substr(4));
        }
        // The value overshoots when the last row holds more than is needed; that, like a chain not
        // ending in 0, is reported as a length mismatch.
        if (next != 0 || value.size() != length) return broken(column, kWrongLength);
        return value;
    }

  private:
    static constexpr std::string_view kIncomplete = "不完整";
    static constexpr std::string_view kLoops = "的页链绕回了读过的页";
    static constexpr std::string_view kWrongLength = "与记下的长度不符";
    // Each message names the file through jetDamaged and the column whose long value failed.
    Status broken(const std::string& column, std::string_view what) const {
        return jetDamaged(source_.path, "列 " + column + " 的长文本或图片数据" + std::string(what));
    }
    // The row a long-value pointer (row number in the low byte, page above) names.
    bool rowAt(std::uint32_t pointer, std::string_view& row) {
        // Page 0 is never accepted. A page at or past the file's page count, or one read short,
        // counts as missing.
        const long long page = pointer >> 8;
        const int size = handle_ ? handle_->fmt->pg_size : 0;
        if (page <= 0 || page >= source_.pages || mdb_read_pg(handle_, page) != size) return false;
        const unsigned char* buffer = handle_->pg_buf;
        RowPlace place;
        // The page must be a data page tagged LVAL at byte 4, so a pointer into an ordinary data
        // page is rejected.
        if (buffer[0] != MDB_PAGE_DATA || std::memcmp(buffer + 4, "LVAL", 4) != 0 ||
            !findRow(buffer, size, handle_->fmt->row_count_offset, pointer & 0xFF, place)) {
            return false;
        }
        row = bytesOf(buffer, place.start, place.size);
        return true;
    }

    const JetSource& source_;
    MdbHandle* handle_;
};

// Columns whose values can be read, by their kind and the width they take.
int fixedWidth(int type) {
    // Width 0 marks the variable-length kinds, which are read by their length. -1 marks kinds this
    // scan refuses, and planColumns checks for them before any row is read.
    switch (type) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_FLOAT:
            return 4;
        case MDB_DOUBLE:
        case MDB_MONEY:
        case MDB_DATETIME:
            return 8;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_OLE:
            return 0;
        default:
            return -1;
    }
}

struct TableDefFree {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

class TableScan {
  public:
    TableScan(const JetSource& source, MdbTableDef* table)
        : source_(source), table_(table), longValues_(source) {}

    // Maps each asked name to its column index, compared without ASCII case; when two columns
    // match, the later one is used. A missing name or an unreadable kind refuses the whole scan
    // before any page is read. fields_ gets one slot per table column because mdb_crack_row fills
    // all of them, and row_ gets one per asked column.
    Status planColumns(const std::vector<std::string_view>& names) {
        for (std::string_view name : names) {
            int found = -1;
            for (unsigned i = 0; i < table_->num_cols; ++i) {
                if (equalsIgnoringAsciiCase(column(i)->name, name)) found = static_cast<int>(i);
            }
            const std::string where =
                "数据表 " + std::string(table_->name) + " 的列 " + std::string(name);
            if (found < 0) return Status::refused("旧格式文件 " + source_.path + " 缺少" + where);
            if (fixedWidth(column(found)->col_type) < 0) {
                return Status::refused("旧格式文件 " + source_.path + " 中" + where +
                                       " 的类型无法读取");
            }
            wanted_.push_back(found);
        }
        fields_.resize(table_->num_cols);
        row_.resize(wanted_.size());
        return Status::ok();
    }

    Status run(const JetFile::RowVisitor& visit) {
        MdbHandle* mdb = source_.mdb;
        const int pageSize = static_cast<int>(mdb->fmt->pg_size);
        const int countAt = mdb->fmt->row_count_offset;
        long long read = 0;
        // Restarts the data-page walk at the table's first page, so each call sees every page.
        mdb_rewind_table(table_);
        while (mdb_read_next_dpg(table_)) {
            // Pointers of moved rows are collected and followed only after all of this page's
            // rows, because following one reads another page into the same buffer.
            std::vector<std::uint32_t> moved;
            const unsigned count = le16(mdb->pg_buf + countAt);
            for (unsigned r = 0; r < count; ++r) {
                RowPlace place;
                if (!findRow(mdb->pg_buf, pageSize, countAt, r, place)) return damagedRows();
                // Deleted rows and the new places of moved rows both carry this flag, so a moved
                // row is read only through its pointer, never here.
                if (place.flags & kDeletedFlag) continue;
                if (place.flags & kPointerFlag) {
                    // A pointer row needs its four bytes of page-and-row pointer.
                    if (place.size < 4) return damagedRows();
                    moved.push_back(le32(mdb->pg_buf + place.start));
                    continue;
                }
                if (Status done = visitRow(place, visit); !done) return done;
                ++read;
            }
            // The new places of moved rows; the next page is read afresh.
            for (std::uint32_t pointer : moved) {
                RowPlace place;
                if (!movedRow(pointer, place)) return damagedRows();
                if (Status done = visitRow(place, visit); !done) return done;
                ++read;
            }
        }
        // The rows read must equal the definition's row count; a row missed or read twice shows up
        // as a difference here.
        if (read != table_->num_rows) {
            return jetDamaged(source_.path, "数据表 " + std::string(table_->name) + " 应有 " +
                                                std::to_string(table_->num_rows) + " 行, 读出 " +
                                                std::to_string(read) + " 行");
        }
        return Status::ok();
    }

  private:
    MdbColumn* column(unsigned i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
    }
    Status damagedRows() const {
        return jetDamaged(source_.path, "数据表 " + std::string(table_->name) + " 的记录无法读取");
    }

    // Follows a moved row's pointer. The target page must lie within the file, be a data page
    // whose four bytes at offset 4 equal this table's definition page, and hold the row flagged
    // exactly deleted without the pointer flag, which marks a row's new place. A pointer that
    // leads to another pointer is therefore rejected.
    bool movedRow(std::uint32_t pointer, RowPlace& place) {
        MdbHandle* mdb = source_.mdb;
        const long long page = pointer >> 8;
        const int pageSize = static_cast<int>(mdb->fmt->pg_size);
        if (page <= 0 || page >= source_.pages || mdb_read_pg(mdb, page) != pageSize) return false;
        return mdb->pg_buf[0] == MDB_PAGE_DATA &&
               le32(mdb->pg_buf + 4) == table_->entry->table_pg &&
               findRow(mdb->pg_buf, pageSize, mdb->fmt->row_count_offset, pointer & 0xFF, place) &&
               place.flags == kDeletedFlag;
    }

    // mdb_crack_row splits the row into fields_, and each asked column is then decoded into row_.
    // row_ is reused across rows, so the visitor may move values out of it. The visitor's first
    // failure is returned and stops the scan.
    Status visitRow(const RowPlace& place, const JetFile::RowVisitor& visit) {
        if (mdb_crack_row(table_, place.start, place.size, fields_.data()) < 0)
            return damagedRows();
        for (std::size_t i = 0; i < wanted_.size(); ++i) {
            auto value = decode(fields_[wanted_[i]], *column(wanted_[i]), place);
            if (!value) return value.status();
            row_[i] = std::move(value).value();
        }
        return visit(row_);
    }

    Result<JetValue> decode(const MdbField& field, const MdbColumn& col, const RowPlace& place) {
        if (field.is_null) return JetValue();
        const int width = fixedWidth(col.col_type);
        // A field must lie wholly within its row, and a fixed-width field must have exactly its
        // width, such as 8 bytes for a Double; a negative size is damage.
        if (field.siz < 0 || field.start < place.start ||
            field.start + field.siz > place.start + place.size ||
            (width > 0 && field.siz != width)) {
            return damagedRows();
        }
        // The bytes come from the main handle's buffer, which still holds this row's page because
        // long values use their own handle.
        const std::string_view bytes = bytesOf(source_.mdb->pg_buf, field.start, field.siz);
        switch (col.col_type) {
            case MDB_BYTE:
                // Byte is unsigned, so 0xFF gives 255, while Integer and Long are sign-extended by
                // jetWhole.
                return JetValue(static_cast<long long>(static_cast<unsigned char>(bytes[0])));
            case MDB_INT:
            case MDB_LONGINT:
                return JetValue(jetWhole(bytes));
            case MDB_FLOAT:
                return JetValue(static_cast<double>(
                    std::bit_cast<float>(static_cast<std::uint32_t>(jetWhole(bytes)))));
            case MDB_DOUBLE:
                return JetValue(jetDouble(bytes));
            case MDB_MONEY:
                // Currency is a signed 8-byte count of ten-thousandths: 12345 becomes 1.2345.
                return JetValue(static_cast<double>(jetWhole(bytes)) / 10000.0);
            case MDB_DATETIME:
                return JetValue(JetDate{jetDouble(bytes)});
            case MDB_TEXT:
                return text(bytes);
            // Only Memo and OLE reach here, since planColumns refused every other kind.
            default: {
                auto value = longValues_.read(bytes, col.name);
                if (!value) return value.status();
                if (col.col_type == MDB_OLE) return JetValue(Blob(value->begin(), value->end()));
                return text(*value);
            }
        }
    }

    Result<JetValue> text(std::string_view bytes) const {
        // Jet 4 text is UTF-16, plain or compressed. Jet 3 text is in the file's code page, and a
        // failure to decode it becomes a damaged-file status naming the path.
        if (!IS_JET3(source_.mdb)) return JetValue(jet4Text(bytes));
        auto decoded = jet3Text(bytes, source_.mdb->f->code_page);
        if (!decoded) return jetDamaged(source_.path, decoded.status().message());
        return JetValue(std::move(decoded).value());
    }

    const JetSource& source_;
    MdbTableDef* table_;
    LongValues longValues_;
    std::vector<int> wanted_;
    std::vector<MdbField> fields_;
    std::vector<JetValue> row_;
};

}  // namespace

Status scanJetTable(const JetSource& source, MdbCatalogEntry* entry,
                    const std::vector<std::string_view>& columns,
                    const JetFile::RowVisitor& visit) {
    // The definition is freed by mdb_free_tabledef when the scan returns.
    std::unique_ptr<MdbTableDef, TableDefFree> table(mdb_read_table(entry));
    // A column list whose length differs from the definition's column count means the definition
    // could not be read completely.
    if (!table || !mdb_read_columns(table.get()) || table->columns->len != table->num_cols) {
        return jetDamaged(source.path,
                          std::string("数据表 ") + entry->object_name + " 的定义无法读取");
    }
    TableScan scan(source, table.get());
    if (Status planned = scan.planColumns(columns); !planned) return planned;
    return scan.run(visit);
}

}  // namespace pennywren
