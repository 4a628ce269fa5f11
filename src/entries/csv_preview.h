#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entries/csv_layout.h"
#include "entries/csv_stream.h"
#include "ledger/entry.h"
#include "platform/status.h"

namespace pennywren {

inline constexpr std::size_t kPreviewRows = 20;
inline constexpr std::size_t kListedProblems = 200;

// A line of the file that gives no Entry, and why.
struct CsvProblem {
    int line = 0;
    std::string reason;
    bool operator==(const CsvProblem&) const = default;
};

// A row the preview shows: the date as the file has it, and the Entry.
struct CsvPreviewRow {
    std::string fileDate;
    Entry entry;
    bool operator==(const CsvPreviewRow&) const = default;
};

// What the rows of a file give with their dates read in one order.
struct CsvReading {
    DateOrder order = DateOrder::YearMonthDay;
    long long entries = 0;                 // rows that give an Entry
    long long unreadable = 0;              // lines that give none
    long long duplicates = 0;              // Entries the ledger holds already
    long long datesRead = 0;               // rows whose date fits the order
    std::vector<CsvPreviewRow> firstRows;  // the first kPreviewRows Entries
    std::vector<CsvProblem> problems;      // the first kListedProblems of the unreadable lines
    // The records (counted from 0 after the header) whose Entry the ledger
    // holds already, ascending.
    std::vector<long long> duplicateRecords;
    bool operator==(const CsvReading&) const = default;
};

// What a CSV file holds, read once before anything is added: enough to show
// it and to read it again for the import, never all of its rows.
struct CsvPreview {
    TextEncoding encoding = TextEncoding::Utf8;
    std::uint64_t fileSize = 0;
    std::uint64_t fileDigest = 0;  // so the import can tell the file is the one previewed
    CsvFormat format = CsvFormat::Ours;
    // The orders the dates can be read in, HomeBank's own first: those that
    // read every date that any order reads, or when none does, those that
    // read some. The program's own files have one.
    std::vector<CsvReading> readings;
    // Dates of the file that read differently in those orders, at most three.
    std::vector<std::string> sampleDates;

    // More than one order fits: the file cannot tell, the user must.
    bool asksForDateOrder() const { return readings.size() > 1; }
    const CsvReading& reading(DateOrder order) const;
    bool operator==(const CsvPreview&) const = default;
};

// Whether the ledger holds an Entry like this one already.
using DuplicateCheck = std::function<Result<bool>(const Entry&)>;

// Reads a CSV file for its preview, piece by piece (see CsvStream).
class CsvPreviewer : private CsvRecordSink {
  public:
    CsvPreviewer(std::optional<TextEncoding> encoding, DuplicateCheck isDuplicate);

    Status feed(std::string_view bytes);
    Result<CsvPreview> finish();
    bool mayBeGb18030() const { return stream_.mayBeGb18030(); }

  private:
    void record(const CsvRecord& record) override;
    void unreadable(int line, std::string reason) override;
    void startReadings();
    std::vector<CsvReading> offeredReadings();
    std::vector<std::string> samplesFor(const std::vector<CsvReading>& offered) const;

    struct AmbiguousDate {
        std::string text;
        unsigned fits = 0;  // a bit for each of kDateOrders
    };

    CsvStream stream_;
    DuplicateCheck isDuplicate_;
    std::vector<CsvReading> readings_;
    long long records_ = 0;
    long long datesReadAtAll_ = 0;
    std::vector<AmbiguousDate> ambiguous_;
    Status failure_ = Status::ok();
};

// Reads the file at the path for its preview, again as GB18030 when it turns
// out to be no UTF-8. `goOn` hears the share of the file read after each piece;
// false stops the reading (Cancelled).
Result<CsvPreview> previewCsvFile(const std::string& path, const DuplicateCheck& isDuplicate,
                                  const std::function<bool(double)>& goOn);

}  // namespace pennywren
