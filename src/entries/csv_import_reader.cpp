/*
 * Streams a previewed CSV file in fixed-size pieces through CsvStream, which calls record for each
 * parsed record. record drops the preview's duplicate indices and queues the rest as Entries in
 * ready_, from which next takes its batches. The bytes read are checked against the previewed size
 * as soon as they pass it, and size and digest again at the end of the file, so a file changed
 * since its preview is refused.
 */
#include "entries/csv_import_reader.h"

namespace pennywren {

namespace {

// 256 KiB per piece bounds what is held of the file.
constexpr std::size_t kPieceBytes = 1 << 18;

}  // namespace

Result<std::unique_ptr<CsvImportReader>> CsvImportReader::open(const std::string& path,
                                                               const CsvPreview& preview,
                                                               DateOrder order,
                                                               bool skipDuplicates) {
    auto file = PieceReader::open(path, kPieceBytes);
    if (!file) return file.status();
    return std::unique_ptr<CsvImportReader>(
        new CsvImportReader(std::move(file).value(), preview, order, skipDuplicates));
}

CsvImportReader::CsvImportReader(PieceReader file, const CsvPreview& preview, DateOrder order,
                                 bool skipDuplicates)
    : file_(std::move(file)),
      stream_(preview.encoding),
      order_(order),
      previewedSize_(preview.fileSize),
      previewedDigest_(preview.fileDigest) {
    // The duplicate indices come from the preview's reading in this same date order, so they count
    // records exactly as record does.
    if (skipDuplicates) skipped_ = preview.reading(order).duplicateRecords;
}

Result<std::vector<Entry>> CsvImportReader::next(std::size_t count) {
    // Pieces are read until the batch can be filled or the file has ended; one piece may queue
    // more Entries than asked, and they wait in ready_ for later calls.
    while (ready_.size() < count && !ended_) {
        if (Status read = readPiece(); !read) return read;
    }
    // After the end, every further call returns an empty batch.
    const std::size_t taken = std::min(count, ready_.size());
    std::vector<Entry> batch(std::make_move_iterator(ready_.begin()),
                             std::make_move_iterator(ready_.begin() + static_cast<long>(taken)));
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<long>(taken));
    return batch;
}

Status CsvImportReader::readPiece() {
    const auto piece = file_.next();
    if (!piece) return piece.status();
    if (!piece->empty()) {
        // Checked before feeding, so a file that grew is refused without parsing the extra bytes.
        if (stream_.size() + piece->size() > previewedSize_) return changed();
        const Status fed = stream_.feed(*piece, *this);
        // A failed feed is reported as a changed file, not with the stream's own message.
        return fed ? fed : changed();
    }
    ended_ = true;
    const Status finished = stream_.finish(*this);
    // Size and digest must both match, so a file changed in place without changing its length is
    // refused too.
    if (!finished || stream_.size() != previewedSize_ || stream_.digest() != previewedDigest_) {
        return changed();
    }
    return Status::ok();
}

Status CsvImportReader::changed() const {
    return Status::refused("文件在预览之后被改动了, 请重新导入。");
}

void CsvImportReader::record(const CsvRecord& record) {
    const long long index = records_++;
    // Record indices and skipped_ both ascend, so one forward walk suffices; an index is consumed
    // only when it matches.
    if (nextSkipped_ < skipped_.size() && skipped_[nextSkipped_] == index) {
        ++nextSkipped_;
        return;
    }
    auto entry = entryOf(*stream_.layout(), record, order_);
    // A record that makes no Entry is dropped silently, just as unreadable() ignores the stream's
    // own reports.
    if (entry) ready_.push_back(std::move(entry).value());
}

}  // namespace pennywren
