/*
 * Tests CsvRecordReader, which splits text into records below the import. Found records each
 * record as its line number with its fields in brackets, and each unreadable line as its number
 * and reason. read feeds one text three ways to show that where feed's pieces are cut never
 * changes the result. The cases cover quoting, quotes as plain text when quoting is off, and the
 * field and byte limits.
 */
#include "entries/csv_records.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

// What the reader found, one text per record or unreadable line.
class Found : public CsvRecordSink {
  public:
    void record(const CsvRecord& record) override {
        std::string text = std::to_string(record.line) + ":";
        for (const std::string& field : record.fields) text += "[" + field + "]";
        all.push_back(text);
    }
    void unreadable(int line, std::string reason) override {
        // "!" marks an unreadable line.
        all.push_back(std::to_string(line) + "! " + reason);
    }
    std::vector<std::string> all;
};

// Reads the text whole, then in pieces of one and of three bytes: the pieces
// must not change what is found.
std::vector<std::string> read(const std::string& text, char separator, bool quoting) {
    std::vector<std::string> whole;
    // A piece of text.size() + 1 takes the whole text in one feed and becomes the reference.
    // Pieces of 1 and 3 bytes cut through multibyte letters and "\r\n" pairs.
    for (std::size_t piece : {text.size() + 1, std::size_t{1}, std::size_t{3}}) {
        CsvRecordReader reader(separator, quoting);
        Found found;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            reader.feed(std::string_view(text).substr(at, piece), found);
        }
        // finish hands over a last record that has no line break after it, such as "x,y".
        reader.finish(found);
        if (piece > text.size()) {
            whole = found.all;
        } else {
            EXPECT_EQ(found.all, whole) << "in pieces of " << piece << ": " << text;
        }
    }
    return whole;
}

using Lines = std::vector<std::string>;

TEST(CsvRecords, QuotesOpenAFieldOnlyAtItsStart) {
    const struct {
        const char* text;
        Lines found;
    } cases[] = {
        {"a,Größe 30 \"rot\",Monitor 24\" Zoll\n", {"1:[a][Größe 30 \"rot\"][Monitor 24\" Zoll]"}},
        {"\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nx,y",
         {"1:[a,b][say \"hi\"][two\r\nlines]", "3:[x][y]"}},
        {"a,\"\",\n\n\r\nb\rc\n", {"1:[a][][]", "4:[b]", "5:[c]"}},
        // An unclosed quotation mark costs its own line only.
        {"1,\"open\n2,x\n3,y\n", {"1! 引号没有闭合", "2:[2][x]", "3:[3][y]"}},
        {"1,\"a\"b,c\n2,d", {"1! 结束的引号后面还有文字 (字段中的引号应写成两个)", "2:[2][d]"}},
        {"1,\"a\nb\"c\n2,\"x\"\n", {"1! 引号没有闭合", "2:[b\"c]", "3:[2][x]"}},
        {"1,\"a\n\"\"\n2,b\n", {"1! 引号没有闭合", "2:[]", "3:[2][b]"}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.text, ',', true), c.found) << c.text;
}

TEST(CsvRecords, WithoutQuotingEveryQuotationMarkIsText) {
    // With quoting off, a quotation mark is kept as text, and a line break ends the record even
    // after an opening quotation mark.
    EXPECT_EQ(read("\"Sale\" Jacke;2\"x3\";\"\n\"a;b\"\n", ';', false),
              (Lines{"1:[\"Sale\" Jacke][2\"x3\"][\"]", "2:[\"a][b\"]"}));
}

TEST(CsvRecords, AnOverlongLineIsUnreadableAndTheNextOneRead) {
    // Five more commas than kMaxRecordFields give six fields over the limit.
    const std::string commas(kMaxRecordFields + 5, ',');
    EXPECT_EQ(read(commas + "\nok\n", ',', true), (Lines{"1! 这一行超过 1000 列", "2:[ok]"}));
    const std::string big(kMaxRecordBytes + 10, 'x');
    CsvRecordReader reader(',', true);
    Found found;
    for (const std::string& text :
         {std::string("a,") + big, std::string("\nb\n\"") + big, std::string("\nc\n")}) {
        reader.feed(text, found);
    }
    reader.finish(found);
    EXPECT_EQ(found.all, (Lines{"1! 这一行超过 1 MB", "2:[b]",
                                "3! 引号没有闭合, 或引号中的文字超过 1 MB", "4:[c]"}));
}

}  // namespace
}  // namespace pennywren
