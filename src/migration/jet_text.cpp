/*
 * Converts Jet text values to UTF-8. Jet 4 UTF-16LE, plain or compressed, goes through a writer
 * that pairs surrogates and replaces broken units with U+FFFD; Jet 3 code-page text goes through
 * iconv.
 */
#include "migration/jet_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace pennywren {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point by its range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// otherwise four. For example, U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Turns UTF-16 code units into UTF-8, pairing surrogates.
class Utf16Writer {
  public:
    explicit Utf16Writer(std::string& out) : out_(out) {}
    // A high surrogate still waiting when the writer goes away is written as U+FFFD.
    ~Utf16Writer() { flushHigh(); }

    // A high surrogate waits in high_ for its low half; a second high, or any ordinary unit, first
    // flushes the waiting one as U+FFFD. Example: D83D then DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600.
    void unit(char16_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            flushHigh();
            high_ = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (high_) {
                appendUtf8(out_, 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
            } else {
                appendUtf8(out_, kReplacement);
            }
            return;
        }
        flushHigh();
        appendUtf8(out_, u);
    }
    void broken() {
        flushHigh();
        appendUtf8(out_, kReplacement);
    }

  private:
    void flushHigh() {
        if (high_) appendUtf8(out_, kReplacement);
        high_ = 0;
    }
    std::string& out_;
    char16_t high_ = 0;
};

char16_t unitAt(std::string_view bytes, std::size_t at) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

std::string jet4Text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    {
        Utf16Writer writer(out);
        const bool compressed = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                                static_cast<unsigned char>(bytes[1]) == 0xFE;
        bool single = compressed;
        std::size_t at = compressed ? 2 : 0;
        while (at < bytes.size()) {
            // In compressed text a zero byte only toggles the mode and never becomes a character;
            // uncompressed text has no such switch.
            if (compressed && bytes[at] == 0) {
                single = !single;
                ++at;
            } else if (single) {
                writer.unit(static_cast<unsigned char>(bytes[at++]));
            } else if (at + 1 < bytes.size()) {
                writer.unit(unitAt(bytes, at));
                at += 2;
            } else {
                // A lone final byte in two-byte mode cannot form a unit and becomes U+FFFD.
                writer.broken();
                ++at;
            }
        }
    }
    return out;
}

Result<std::string> jet3Text(std::string_view bytes, int codePage) {
    // A code page of zero or less falls back to 1252, named in iconv's CPnnnn form.
    const std::string charset = "CP" + std::to_string(codePage > 0 ? codePage : 1252);
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return Status::refused("不认识的代码页 " + std::to_string(codePage));
    }
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool failed = false;
    // Output passes through a 4096-byte buffer. E2BIG only means the buffer filled, so what was
    // written is appended and the loop goes on. Any other error, such as an invalid or truncated
    // sequence, ends the loop as a failure after the converted part is appended.
    while (inLeft > 0 && !failed) {
        char* next = buffer.data();
        std::size_t outLeft = buffer.size();
        failed = iconv(cd, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) &&
                 errno != E2BIG;
        out.append(buffer.data(), buffer.size() - outLeft);
    }
    iconv_close(cd);
    if (failed) return Status::damaged("文字不是代码页 " + std::to_string(codePage) + " 的文字");
    return out;
}

}  // namespace pennywren
