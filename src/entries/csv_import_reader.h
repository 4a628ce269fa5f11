#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entries/csv_preview.h"
#include "entries/csv_stream.h"
#include "ledger/entry.h"
#include "platform/piece_reader.h"
#include "platform/status.h"

namespace pennywren {

// Reads a previewed file again for its import, in the encoding the preview
// found and the date order the user chose, and gives its Entries batch by
// batch: the unreadable lines and, when asked, the Entries the ledger held
// already are left out. Holds no more than a piece of the file and a batch.
// Refuses, at the latest with the last batch, when the file is no longer the
// one previewed.
class CsvImportReader : private CsvRecordSink {
  public:
    static Result<std::unique_ptr<CsvImportReader>> open(const std::string& path,
                                                         const CsvPreview& preview, DateOrder order,
                                                         bool skipDuplicates);

    // Up to `count` Entries, in the order of the file; none at the end.
    Result<std::vector<Entry>> next(std::size_t count);
    // How much of the file has been read, from 0 to 1.
    double share() const { return file_.share(); }
    // How many Entries were left out so far as already in the ledger.
    long long skippedAsPresent() const { return static_cast<long long>(nextSkipped_); }

  private:
    CsvImportReader(PieceReader file, const CsvPreview& preview, DateOrder order,
                    bool skipDuplicates);
    void record(const CsvRecord& record) override;
    void unreadable(int, std::string) override {}
    Status readPiece();
    Status changed() const;

    PieceReader file_;
    CsvStream stream_;
    DateOrder order_;
    std::uint64_t previewedSize_;
    std::uint64_t previewedDigest_;
    std::vector<long long> skipped_;  // records to leave out, ascending
    std::size_t nextSkipped_ = 0;
    long long records_ = 0;
    std::deque<Entry> ready_;
    bool ended_ = false;
};

}  // namespace pennywren
