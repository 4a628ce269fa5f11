#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pennywren {

// One record of a CSV text: its fields and the line it starts on.
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;
};

// Receives what a CsvRecordReader finds, in the order of the text.
class CsvRecordSink {
  public:
    virtual ~CsvRecordSink() = default;
    // The record is valid only during the call.
    virtual void record(const CsvRecord& record) = 0;
    virtual void unreadable(int line, std::string reason) = 0;
};

// A record holds at most this many bytes of text and this many fields, so a
// line of 20 MB costs no more than one of 1 MB.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;
inline constexpr std::size_t kMaxRecordFields = 1000;

// Splits CSV text, given piece by piece, into records. With quoting (RFC 4180)
// a quotation mark opens a quoted field only as the field's first character;
// a quoted field may hold the separator, line breaks and doubled quotation
// marks. Anywhere else, and everywhere without quoting, a quotation mark is
// text. A record that cannot be split (a quoted field never closed, text after
// a closing quotation mark, too many bytes or fields) is reported with the line
// it starts on, and reading goes on at the line after that one. Lines end with
// CR LF, LF or a lone CR; empty lines are skipped. Holds no more than one
// record and the piece being read.
class CsvRecordReader {
  public:
    CsvRecordReader(char separator, bool quoting, int firstLine = 1);

    void feed(std::string_view text, CsvRecordSink& sink);
    // The end of the text.
    void finish(CsvRecordSink& sink);

  private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, SkipLine };

    void scan(CsvRecordSink& sink);
    // Reads on to the end of the field; true when it got there.
    bool scanUnquoted();
    void scanQuoted();
    // Takes the character at the reading position and moves past it.
    char take();
    // Takes the separator or line break after a field.
    void endField(CsvRecordSink& sink);
    void endRecord(CsvRecordSink& sink);
    void startRecord();
    void fail(CsvRecordSink& sink, std::string reason);
    void keepOnlyWhatIsNeeded();

    char separator_;
    bool quoting_;
    State state_ = State::FieldStart;
    std::string buffer_;           // the text not yet thrown away
    std::size_t at_ = 0;           // the reading position in buffer_
    std::size_t recordStart_ = 0;  // where the current record starts in buffer_
    // Past the current record's first line break, once it has one: where
    // reading goes on when the record turns out unreadable.
    std::size_t afterFirstBreak_ = std::string::npos;
    int line_;
    bool afterCarriageReturn_ = false;
    CsvRecord record_;
    std::string field_;
    bool recordHasText_ = false;
};

}  // namespace pennywren
