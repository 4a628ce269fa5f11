/*
 * Builds the preview of a CSV import by acting as the sink of a CsvStream. Each record received
 * becomes an Entry once for each candidate date order, and the previewer counts entries,
 * unreadable lines, duplicates and dates read for every order. finish() keeps only the orders
 * worth offering, with HomeBank's first, and picks dates that read differently in them.
 * previewCsvFile runs a previewer over the file in 1 MB pieces. When the first pass finds bytes
 * that are not UTF-8, it reads the whole file again as GB18030.
 */
#include "entries/csv_preview.h"

#include <algorithm>

#include "platform/piece_reader.h"

namespace pennywren {

namespace {

constexpr std::size_t kPieceBytes = 1 << 20;
constexpr std::size_t kKeptAmbiguousDates = 50;
constexpr std::size_t kShownSamples = 3;

// The bit is the enumerator's value, so the three orders give 1, 2 and 4, and a set of orders fits
// in one unsigned.
unsigned bitOf(DateOrder order) { return 1u << static_cast<unsigned>(order); }

// The orders a HomeBank date fits, and whether two of them read it differently.
unsigned fittingOrders(std::string_view date, bool& readsDifferently) {
    unsigned fits = 0;
    std::optional<DateTime> first;
    readsDifferently = false;
    for (DateOrder order : kDateOrders) {
        const DateTime read = homeBankDate(date, order);
        if (read == kNoDate) continue;
        fits |= bitOf(order);
        if (first && *first != read) readsDifferently = true;
        if (!first) first = read;
    }
    return fits;
}

}  // namespace

// Falls back to the first reading when none has the order, which is the case for the program's own
// files, whose one reading keeps the default order. readings must not be empty.
const CsvReading& CsvPreview::reading(DateOrder order) const {
    const auto found = std::find_if(readings.begin(), readings.end(),
                                    [&](const CsvReading& r) { return r.order == order; });
    return found != readings.end() ? *found : readings.front();
}

CsvPreviewer::CsvPreviewer(std::optional<TextEncoding> encoding, DuplicateCheck isDuplicate)
    : stream_(encoding), isDuplicate_(std::move(isDuplicate)) {}

// A fault of the stream is reported first. When the stream is fine, any failed duplicate check
// from an earlier record is returned instead, so reading stops at the first such failure.
Status CsvPreviewer::feed(std::string_view bytes) {
    const Status fed = stream_.feed(bytes, *this);
    return fed ? failure_ : fed;
}

// Runs only once, at the first record, the first unreadable line or finish, because only then is
// the layout known.
void CsvPreviewer::startReadings() {
    if (!readings_.empty()) return;
    if (stream_.layout()->format == CsvFormat::Ours) {
        readings_.push_back({});
        return;
    }
    for (DateOrder order : kDateOrders) {
        CsvReading reading;
        reading.order = order;
        readings_.push_back(std::move(reading));
    }
}

void CsvPreviewer::record(const CsvRecord& record) {
    startReadings();
    const CsvLayout& layout = *stream_.layout();
    // Counts records after the header from 0 in file order, so every duplicateRecords list comes
    // out ascending. Lines reported as unreadable take no index.
    const long long index = records_++;
    const std::string_view date = dateField(layout, record);
    if (layout.format == CsvFormat::HomeBank) {
        bool readsDifferently = false;
        const unsigned fits = fittingOrders(date, readsDifferently);
        // A date that no order reads adds nothing. datesReadAtAll_ is the bar that offeredReadings
        // holds each order to.
        datesReadAtAll_ += fits != 0;
        for (CsvReading& reading : readings_)
            reading.datesRead += (fits & bitOf(reading.order)) != 0;
        const bool known = std::any_of(ambiguous_.begin(), ambiguous_.end(),
                                       [&](const AmbiguousDate& a) { return a.text == date; });
        // Keeps up to kKeptAmbiguousDates distinct texts, enough to still find kShownSamples that
        // disagree once the offered orders are known.
        if (readsDifferently && !known && ambiguous_.size() < kKeptAmbiguousDates) {
            ambiguous_.push_back({std::string(date), fits});
        }
    }
    for (CsvReading& reading : readings_) {
        auto entry = entryOf(layout, record, reading.order);
        if (!entry) {
            ++reading.unreadable;
            if (reading.problems.size() < kListedProblems) {
                reading.problems.push_back({record.line, entry.status().message()});
            }
            continue;
        }
        ++reading.entries;
        if (reading.firstRows.size() < kPreviewRows) {
            reading.firstRows.push_back({std::string(date), *entry});
        }
        // After the first failed check no further checks run.
        if (!failure_) continue;
        const auto duplicate = isDuplicate_(*entry);
        if (!duplicate) {
            failure_ = duplicate.status();
        } else if (*duplicate) {
            ++reading.duplicates;
            reading.duplicateRecords.push_back(index);
        }
    }
}

// A line the reader could not split gives no Entry in any order, so it counts against every
// reading alike.
void CsvPreviewer::unreadable(int line, std::string reason) {
    startReadings();
    for (CsvReading& reading : readings_) {
        ++reading.unreadable;
        if (reading.problems.size() < kListedProblems) reading.problems.push_back({line, reason});
    }
}

Result<CsvPreview> CsvPreviewer::finish() {
    if (Status ended = stream_.finish(*this); !ended) return ended;
    if (!failure_) return failure_;
    // Needed for a file with a header and no records, which never reached record() or
    // unreadable().
    startReadings();
    CsvPreview preview;
    preview.encoding = stream_.encoding();
    preview.fileSize = stream_.size();
    preview.fileDigest = stream_.digest();
    preview.format = stream_.layout()->format;
    preview.readings = offeredReadings();
    preview.sampleDates = samplesFor(preview.readings);
    return preview;
}

// Example: suppose one date fits only day-first and another fits only month-first. Then
// datesReadAtAll_ is 2 while each of those orders reads 1, so no order reads every date, and both
// orders that read some are offered. With no readable date at all, only HomeBank's order is
// offered. The stable partition keeps the kDateOrders order behind HomeBank's.
std::vector<CsvReading> CsvPreviewer::offeredReadings() {
    if (readings_.size() == 1) return std::move(readings_);
    std::vector<CsvReading> offered;
    const auto take = [&](auto wanted) {
        for (CsvReading& reading : readings_) {
            if (wanted(reading)) offered.push_back(std::move(reading));
        }
    };
    if (datesReadAtAll_ == 0) {
        take([](const CsvReading& r) { return r.order == kHomeBankOrder; });
    } else {
        take([&](const CsvReading& r) { return r.datesRead == datesReadAtAll_; });
        if (offered.empty()) take([](const CsvReading& r) { return r.datesRead > 0; });
    }
    std::stable_partition(offered.begin(), offered.end(),
                          [](const CsvReading& r) { return r.order == kHomeBankOrder; });
    return offered;
}

std::vector<std::string> CsvPreviewer::samplesFor(const std::vector<CsvReading>& offered) const {
    std::vector<std::string> samples;
    if (offered.size() < 2) return samples;
    for (const AmbiguousDate& date : ambiguous_) {
        std::vector<DateTime> readings;
        for (const CsvReading& reading : offered) {
            if (date.fits & bitOf(reading.order))
                readings.push_back(homeBankDate(date.text, reading.order));
        }
        std::sort(readings.begin(), readings.end());
        // After sorting, if std::unique leaves one element, every fitting offered order reads the
        // date the same way, so the date shows nothing. A date that fewer than two offered orders
        // fit is skipped too.
        if (readings.size() < 2 ||
            std::unique(readings.begin(), readings.end()) == readings.begin() + 1) {
            continue;
        }
        samples.push_back(date.text);
        if (samples.size() == kShownSamples) break;
    }
    return samples;
}

Result<CsvPreview> previewCsvFile(const std::string& path, const DuplicateCheck& isDuplicate,
                                  const std::function<bool(double)>& goOn) {
    bool mayBeGb18030 = false;
    // One reading of the whole file in the encoding, or in the one its start tells.
    const auto readAs = [&](std::optional<TextEncoding> encoding) -> Result<CsvPreview> {
        auto file = PieceReader::open(path, kPieceBytes);
        if (!file) return file.status();
        CsvPreviewer previewer(encoding, isDuplicate);
        for (;;) {
            const auto piece = file->next();
            if (!piece) return piece.status();
            if (piece->empty()) break;
            const Status fed = previewer.feed(*piece);
            mayBeGb18030 = previewer.mayBeGb18030();
            if (!fed) return fed;
            if (!goOn(file->share())) return Status::cancelled("导入已取消");
        }
        auto preview = previewer.finish();
        mayBeGb18030 = previewer.mayBeGb18030();
        return preview;
    };
    // The first pass lets the stream choose the encoding. The file is read again from its start,
    // by a new previewer, only when that pass stopped and the stream reported that the bytes may
    // be GB18030.
    auto preview = readAs(std::nullopt);
    if (preview || !mayBeGb18030) return preview;
    return readAs(TextEncoding::Gb18030);
}

}  // namespace pennywren
