/*
 * Turns raw file bytes into records for a sink. feed counts and digests every byte, including a
 * byte-order mark, and holds the first three bytes until they show whether a UTF-8 mark is there
 * before decoding starts. The first nonblank decoded line is split by its own reader into the
 * header. The header's layout sets the separator and the quoting of the CsvRecordReader that gets
 * all text after it. finish flushes the decoder, refuses an empty file and closes the last record.
 */
#include "entries/csv_stream.h"

#include "platform/digest.h"

namespace pennywren {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Keeps the one record of a header line.
class HeaderSink : public CsvRecordSink {
  public:
    void record(const CsvRecord& record) override {
        // Only the last record is kept. records also counts unreadable lines, so takeHeader can
        // tell whether the line was exactly one record.
        header = record;
        ++records;
    }
    void unreadable(int, std::string) override { ++records; }
    CsvRecord header;
    int records = 0;
};

}  // namespace

CsvStream::CsvStream(std::optional<TextEncoding> encoding)
    : given_(encoding), digest_(kDigestStart) {}

CsvStream::~CsvStream() = default;

Status CsvStream::feed(std::string_view bytes, CsvRecordSink& sink) {
    size_ += bytes.size();
    digest_ = digestOf(bytes, digest_);
    if (decoder_) return decode(bytes, sink);
    start_.append(bytes);
    // Waits for three bytes before choosing the encoding; finish decides with fewer.
    if (start_.size() < kByteOrderMark.size()) return Status::ok();
    return decode({}, sink);
}

Status CsvStream::finish(CsvRecordSink& sink) {
    if (!decoder_) {
        if (Status decoded = decode({}, sink); !decoded) return decoded;
    }
    const Status ended = decoder_->finish();
    if (Status read = readText(true, sink); !read) return read;
    if (!ended) return refuse(ended);
    if (!layout_) return Status::refused("文件是空的");
    records_->finish(sink);
    return Status::ok();
}

Status CsvStream::decode(std::string_view bytes, CsvRecordSink& sink) {
    std::string first;
    if (!decoder_) {
        byteOrderMark_ = start_.rfind(kByteOrderMark, 0) == 0;
        // A byte-order mark overrides a given encoding, and the mark itself is not decoded.
        encoding_ = byteOrderMark_ ? TextEncoding::Utf8 : given_.value_or(TextEncoding::Utf8);
        decoder_ = std::make_unique<TextDecoder>(encoding_);
        first = std::move(start_);
        bytes = std::string_view(first).substr(byteOrderMark_ ? kByteOrderMark.size() : 0);
    }
    // The text before a bad byte is read first, so the first fault in the
    // file is the one reported, however the bytes were cut into pieces.
    const Status decoded = decoder_->decode(bytes, text_);
    if (Status read = readText(false, sink); !read) return read;
    return decoded ? decoded : refuse(decoded);
}

Status CsvStream::readText(bool atEnd, CsvRecordSink& sink) {
    if (!layout_) {
        if (Status taken = takeHeader(atEnd); !taken) return taken;
        if (!layout_) return Status::ok();
    }
    records_->feed(text_, sink);
    text_.clear();
    return Status::ok();
}

Status CsvStream::refuse(const Status& refusal) {
    if (byteOrderMark_) return refusal.withContext("文件开头标明是 UTF-8, 但");
    if (encoding_ == TextEncoding::Gb18030) {
        return refusal.withContext("文件既不是 UTF-8 也不是 GB18030 文字: ");
    }
    // A second reading as GB18030 is offered only when the stream chose UTF-8 by itself; a given
    // encoding or a mark leaves no choice.
    mayBeGb18030_ = !given_;
    return refusal;
}

Status CsvStream::takeHeader(bool atEnd) {
    // Blank lines before the header are skipped; a lone "\r" may yet be followed by "\n".
    std::size_t start = 0;
    while (start < text_.size() && isLineBreak(text_[start])) {
        // Stops before a CR at the end of the text decoded so far, because an LF that follows
        // would make the pair one line break, not two.
        if (text_[start] == '\r' && start + 1 == text_.size() && !atEnd) break;
        if (!(text_[start] == '\n' && start > 0 && text_[start - 1] == '\r')) ++headerLine_;
        ++start;
    }
    text_.erase(0, start);
    std::size_t end = 0;
    while (end < text_.size() && !isLineBreak(text_[end])) ++end;
    // A line is complete at an LF, or at a CR with a character after it, since only that next
    // character tells a lone CR from CR LF.
    const bool complete = end < text_.size() && (text_[end] == '\n' || end + 1 < text_.size());
    // Keeps waiting while the line is incomplete, unless the text has ended or the line already
    // runs past kMaxRecordBytes.
    if (text_.empty() || (!complete && !atEnd && text_.size() <= kMaxRecordBytes)) {
        return Status::ok();
    }
    const std::string_view line = std::string_view(text_).substr(0, end);
    const char separator = separatorOf(line);
    CsvRecordReader reader(separator, true, headerLine_);
    HeaderSink header;
    reader.feed(line, header);
    reader.finish(header);
    // A line that is not one record has no header's fields.
    auto layout = layoutOf(header.records == 1 ? header.header : CsvRecord{}, separator);
    if (!layout) return layout.status().withContext("第" + std::to_string(headerLine_) + "行");
    layout_ = *layout;
    records_ = std::make_unique<CsvRecordReader>(
        layout_->separator, layout_->format != CsvFormat::HomeBank, headerLine_ + 1);
    std::size_t breakEnd = end;
    if (breakEnd < text_.size()) {
        breakEnd +=
            text_[breakEnd] == '\r' && breakEnd + 1 < text_.size() && text_[breakEnd + 1] == '\n'
                ? 2
                : 1;
    }
    text_.erase(0, breakEnd);
    return Status::ok();
}

}  // namespace pennywren
