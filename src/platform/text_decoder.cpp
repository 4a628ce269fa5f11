/*
 * Turns pieces of a text file's bytes into UTF-8 text. UTF-8 input is checked and copied, and
 * GB18030 input is converted through iconv. A character cut at the end of a piece is kept in
 * pending_, and decode puts it in front of the next piece. Only the bytes that are fully decoded
 * move line_ forward, so a refusal names the line of the bad byte. Call decode for each piece in
 * order, then finish once.
 */
#include "platform/text_decoder.h"

#include <iconv.h>

#include <cerrno>

namespace pennywren {

namespace {

// Negative, so it cannot be confused with 0 (no character) or with a real length of 1 to 4.
constexpr int kIncomplete = -1;

bool continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// The length of the UTF-8 character at `at`: 0 when the bytes are none,
// kIncomplete when they could still become one but the text ends first.
// Overlong forms, surrogates and values beyond U+10FFFF are none.
int characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 can only start overlong two-byte forms, so they fall through to the else
    // branch and are refused.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Narrowing the second byte removes overlong forms (E0, F0), the surrogates U+D800 to
        // U+DFFF (ED), and values above U+10FFFF (F4). For example, ED A0 80 is refused because A0
        // is above 9F.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // Only bytes that are valid so far can be incomplete. E4 B8 at the end of the text gives
        // kIncomplete, but E4 41 gives 0 because 41 is checked before the end is reached.
        if (at + i >= text.size()) return kIncomplete;
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!(i == 1 ? continuation(byte, low, high) : continuation(byte))) return 0;
    }
    return length;
}

iconv_t converter(void* handle) { return static_cast<iconv_t>(handle); }

}  // namespace

TextDecoder::TextDecoder(TextEncoding encoding) : encoding_(encoding) {
    if (encoding_ == TextEncoding::Gb18030) {
        const iconv_t opened = iconv_open("UTF-8", "GB18030");
        // iconv_open returns (iconv_t)-1 on failure. converter_ then stays null, and decodeGb18030
        // reports the error.
        if (opened != reinterpret_cast<iconv_t>(-1)) converter_ = opened;
    }
}

TextDecoder::~TextDecoder() {
    if (converter_) iconv_close(converter(converter_));
}

Status TextDecoder::decode(std::string_view bytes, std::string& text) {
    std::string joined;
    // `joined` must outlive the decode call, because `bytes` then points into it.
    if (!pending_.empty()) {
        joined = std::move(pending_);
        pending_.clear();
        joined.append(bytes);
        bytes = joined;
    }
    return encoding_ == TextEncoding::Utf8 ? decodeUtf8(bytes, text) : decodeGb18030(bytes, text);
}

Status TextDecoder::finish() {
    if (pending_.empty()) return Status::ok();
    return refuse(pending_, 0);
}

Status TextDecoder::decodeUtf8(std::string_view bytes, std::string& text) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const int length = characterLength(bytes, at);
        if (length == 0) {
            text.append(bytes.substr(0, at));
            return refuse(bytes, at);
        }
        // `at` stays on the cut character's lead byte, so the assignment to pending_ below keeps
        // the whole cut character.
        if (length == kIncomplete) break;
        at += static_cast<std::size_t>(length);
    }
    text.append(bytes.substr(0, at));
    // Pending bytes are not counted yet; they are counted once their character completes.
    countLines(bytes.substr(0, at));
    pending_.assign(bytes.substr(at));
    return Status::ok();
}

Status TextDecoder::decodeGb18030(std::string_view bytes, std::string& text) {
    if (!converter_) return Status::error("不支持的字符编码转换: GB18030 -> UTF-8");
    char* in = const_cast<char*>(bytes.data());  // iconv reads it only
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t start = text.size();
        // A GB18030 character never takes more bytes in UTF-8 than twice its own.
        text.resize(start + 2 * left + 4);
        // For example, with 3 bytes left the text grows by 10 bytes. If iconv writes 4 of them,
        // room is 6 and the resize below trims those 6.
        char* out = text.data() + start;
        std::size_t room = text.size() - start;
        const std::size_t done = iconv(converter(converter_), &in, &left, &out, &room);
        // errno is copied straight after iconv, before the resize can change it.
        const int failure = errno;
        text.resize(text.size() - room);
        if (done != static_cast<std::size_t>(-1)) continue;
        // The output ran out of room. The loop grows the buffer again from the new end and
        // converts the rest.
        if (failure == E2BIG) continue;
        if (failure == EINVAL) break;  // a character cut at the end
        // Any other failure is a byte that is not GB18030. Its offset is bytes.size() - left, and
        // text already holds the converted part before it.
        return refuse(bytes, bytes.size() - left);
    }
    countLines(bytes.substr(0, bytes.size() - left));
    pending_.assign(bytes.substr(bytes.size() - left));
    return Status::ok();
}

// Counting lines up to the bad byte makes line_ the line that holds it.
Status TextDecoder::refuse(std::string_view bytes, std::size_t bad) {
    countLines(bytes.substr(0, bad));
    const char* name = encoding_ == TextEncoding::Utf8 ? "UTF-8" : "GB18030";
    return Status::refused("第" + std::to_string(line_) + "行有无法识别的字节 (不是 " + name +
                           " 文字)");
}

void TextDecoder::countLines(std::string_view bytes) {
    for (char c : bytes) {
        // "\r\n", "\n" and a lone "\r" each end a line.
        if (c == '\n') {
            // A CR followed by LF is one line end: the CR counts it and the LF is skipped. The
            // flag is kept between pieces, so a pair split across two pieces still counts once.
            // For example, "a\r\nb\nc\rd" has 3 line ends.
            if (!afterCarriageReturn_) ++line_;
        } else if (c == '\r') {
            ++line_;
        }
        afterCarriageReturn_ = c == '\r';
    }
}

}  // namespace pennywren
