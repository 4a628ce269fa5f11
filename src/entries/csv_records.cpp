/*
 * Splits CSV text into records with a state machine over a growing buffer. feed appends a piece
 * and scans it; each field collects in field_ and is pushed onto record_, and a line break hands
 * the record to the sink. The buffer keeps the current record from its start, so a record that
 * fails after running over line breaks can be read again from its second line. finish closes a
 * last record that has no line break.
 */
#include "entries/csv_records.h"

#include <algorithm>

namespace pennywren {

namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

CsvRecordReader::CsvRecordReader(char separator, bool quoting, int firstLine)
    : separator_(separator), quoting_(quoting), line_(firstLine) {
    record_.line = firstLine;
}

void CsvRecordReader::feed(std::string_view text, CsvRecordSink& sink) {
    buffer_.append(text);
    scan(sink);
    keepOnlyWhatIsNeeded();
}

void CsvRecordReader::finish(CsvRecordSink& sink) {
    // Each pass reports the open quotation mark and either drops the rest of the line or goes back
    // to the record's second line, which may open another quote. The loop ends once the reading
    // position is no longer inside quotation marks.
    while (state_ == State::Quoted) {
        fail(sink, "引号没有闭合");
        scan(sink);
    }
    // A last line without a line break is still a record if it holds text in an unquoted field, a
    // closed quoted field, or a separator that began an empty field.
    const bool pending =
        state_ == State::Unquoted || state_ == State::QuoteInQuoted || recordHasText_;
    if (state_ != State::SkipLine && pending) {
        record_.fields.push_back(std::move(field_));
        endRecord(sink);
    }
    buffer_.clear();
    at_ = 0;
    startRecord();
}

void CsvRecordReader::scan(CsvRecordSink& sink) {
    while (at_ < buffer_.size()) {
        // The check runs before every step, so a record fails as soon as a byte past
        // kMaxRecordBytes is in the buffer. continue lets the loop carry on in the state that fail
        // chose.
        if (state_ != State::SkipLine && at_ - recordStart_ > kMaxRecordBytes) {
            fail(sink, state_ == State::Quoted ? "引号没有闭合, 或引号中的文字超过 1 MB"
                                               : "这一行超过 1 MB");
            continue;
        }
        switch (state_) {
            case State::FieldStart: {
                const char c = buffer_[at_];
                if (c == '"' && quoting_) {
                    take();
                    recordHasText_ = true;
                    state_ = State::Quoted;
                } else if (c == separator_ || isLineBreak(c)) {
                    recordHasText_ = recordHasText_ || c == separator_;
                    endField(sink);
                } else {
                    state_ = State::Unquoted;
                }
                break;
            }
            case State::Unquoted:
                if (scanUnquoted()) endField(sink);
                break;
            case State::Quoted:
                scanQuoted();
                break;
            case State::QuoteInQuoted: {
                const char c = buffer_[at_];
                if (c == '"') {
                    take();
                    field_ += '"';
                    state_ = State::Quoted;
                } else if (c == separator_ || isLineBreak(c)) {
                    endField(sink);
                } else if (afterFirstBreak_ == std::string::npos) {
                    fail(sink, "结束的引号后面还有文字 (字段中的引号应写成两个)");
                } else {
                    // The quotation mark that opened the field belonged to no pair.
                    fail(sink, "引号没有闭合");
                }
                break;
            }
            case State::SkipLine: {
                const auto end = std::find_if(buffer_.begin() + static_cast<long>(at_),
                                              buffer_.end(), isLineBreak);
                at_ = static_cast<std::size_t>(end - buffer_.begin());
                // With no line break in the buffer, everything is skipped and the rest of the line
                // waits for the next piece.
                if (at_ == buffer_.size()) break;
                take();
                startRecord();
                state_ = State::FieldStart;
                break;
            }
        }
    }
}

bool CsvRecordReader::scanUnquoted() {
    // Stops at most one byte past the limit so that scan can see the record is too long. A false
    // result also means the piece ended inside the field.
    const std::size_t limit = std::min(buffer_.size(), recordStart_ + kMaxRecordBytes + 1);
    std::size_t end = at_;
    while (end < limit && buffer_[end] != separator_ && !isLineBreak(buffer_[end])) ++end;
    if (end > at_) {
        field_.append(buffer_, at_, end - at_);
        recordHasText_ = true;
        afterCarriageReturn_ = false;
        at_ = end;
    }
    return end < limit;
}

void CsvRecordReader::scanQuoted() {
    const std::size_t limit = std::min(buffer_.size(), recordStart_ + kMaxRecordBytes + 1);
    std::size_t end = at_;
    while (end < limit && buffer_[end] != '"') {
        const char c = buffer_[end++];
        if (c == '\r' || (c == '\n' && !afterCarriageReturn_)) {
            ++line_;
            // end is already past the break, so reading can resume at the record's second line.
            // After a CR LF, it points at the LF, which afterCarriageReturn_ keeps from being
            // counted again.
            if (afterFirstBreak_ == std::string::npos) afterFirstBreak_ = end;
        }
        afterCarriageReturn_ = c == '\r';
    }
    field_.append(buffer_, at_, end - at_);
    at_ = end;
    if (at_ < limit) {
        take();
        state_ = State::QuoteInQuoted;
    }
}

char CsvRecordReader::take() {
    const char c = buffer_[at_++];
    // A CR counts one line, and an LF counts one only when no CR comes right before it, so CR LF,
    // LF and a lone CR each count once.
    if (c == '\r' || (c == '\n' && !afterCarriageReturn_)) ++line_;
    afterCarriageReturn_ = c == '\r';
    return c;
}

void CsvRecordReader::endField(CsvRecordSink& sink) {
    const char end = take();
    record_.fields.push_back(std::move(field_));
    field_.clear();
    if (isLineBreak(end)) return endRecord(sink);
    // Reached only after a separator, so this fails when a 1001st field would start. A line break
    // after the 1000th field still ends the record normally.
    if (record_.fields.size() >= kMaxRecordFields) return fail(sink, "这一行超过 1000 列");
    state_ = State::FieldStart;
}

void CsvRecordReader::endRecord(CsvRecordSink& sink) {
    if (recordHasText_) sink.record(record_);
    startRecord();
    state_ = State::FieldStart;
}

void CsvRecordReader::startRecord() {
    recordStart_ = at_;
    afterFirstBreak_ = std::string::npos;
    record_.fields.clear();
    record_.line = line_;
    field_.clear();
    recordHasText_ = false;
}

void CsvRecordReader::fail(CsvRecordSink& sink, std::string reason) {
    sink.unreadable(record_.line, std::move(reason));
    if (afterFirstBreak_ == std::string::npos) {
        state_ = State::SkipLine;
        return;
    }
    // The record ran over line breaks: what followed its first line is read again.
    at_ = afterFirstBreak_;
    // The record's first line has been given up, so counting restarts at the line after it.
    line_ = record_.line + 1;
    afterCarriageReturn_ = buffer_[at_ - 1] == '\r';
    startRecord();
    state_ = State::FieldStart;
}

void CsvRecordReader::keepOnlyWhatIsNeeded() {
    // While skipping, nothing read so far is needed. Otherwise the record's start is kept, because
    // fail may go back to afterFirstBreak_ and finish may still close the record.
    const std::size_t keep = state_ == State::SkipLine ? at_ : recordStart_;
    buffer_.erase(0, keep);
    at_ -= keep;
    recordStart_ = state_ == State::SkipLine ? at_ : recordStart_ - keep;
    if (afterFirstBreak_ != std::string::npos) afterFirstBreak_ -= keep;
}

}  // namespace pennywren
