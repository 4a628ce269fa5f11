#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "entries/csv_layout.h"
#include "entries/csv_records.h"
#include "platform/status.h"
#include "platform/text_decoder.h"

namespace pennywren {

// A CSV file given piece by piece: its bytes are decoded, its first line is
// taken as the header, and the records after it go to the sink as they are
// complete. Holds no more than a piece and a record.
class CsvStream {
  public:
    // Without an encoding the stream decides: a byte-order mark means UTF-8;
    // else the text is taken as UTF-8 until a byte says it is none, which is
    // refused with mayBeGb18030(). With a mark the whole text must be UTF-8.
    explicit CsvStream(std::optional<TextEncoding> encoding = {});
    ~CsvStream();

    Status feed(std::string_view bytes, CsvRecordSink& sink);
    // The end of the file: an empty file and a missing header are refused.
    Status finish(CsvRecordSink& sink);

    // Known once the header was read.
    const std::optional<CsvLayout>& layout() const { return layout_; }
    TextEncoding encoding() const { return encoding_; }
    // After a refusal: the file is no UTF-8 and may be read again as GB18030.
    bool mayBeGb18030() const { return mayBeGb18030_; }
    // How many bytes were given, and their digest.
    std::uint64_t size() const { return size_; }
    std::uint64_t digest() const { return digest_; }

  private:
    Status decode(std::string_view bytes, CsvRecordSink& sink);
    Status refuse(const Status& refusal);
    // Hands on the decoded text: the header first, then records.
    Status readText(bool atEnd, CsvRecordSink& sink);
    // Takes the header from the text once its line is complete.
    Status takeHeader(bool atEnd);

    std::optional<TextEncoding> given_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::unique_ptr<TextDecoder> decoder_;  // once the first bytes told the encoding
    bool byteOrderMark_ = false;
    bool mayBeGb18030_ = false;
    std::string start_;  // the first bytes, until they tell whether a mark is there
    std::string text_;   // decoded text not yet handed on
    int headerLine_ = 1;
    std::optional<CsvLayout> layout_;
    std::unique_ptr<CsvRecordReader> records_;
    std::uint64_t size_ = 0;
    std::uint64_t digest_;
};

}  // namespace pennywren
