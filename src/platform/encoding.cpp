/*
 * Converts text between UTF-8 and the GB encodings with iconv, and measures text in GB18030 bytes.
 * convert runs a single iconv conversion through a 4096-byte buffer that is drained into the
 * output after every call. The GBK path first tries the whole text, then falls back to one
 * character at a time, writing each character GBK lacks as a hexadecimal character reference.
 */
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace pennywren {

namespace {

Result<std::string> convert(std::string_view input, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports an unsupported pair of encodings by returning (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return Status::error(std::string("不支持的字符编码转换: ") + from + " -> " + to);
    }
    std::string output;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    bool failed = false;
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        // E2BIG only means the buffer filled: what was written is already appended and the loop
        // goes on with an empty buffer; any other error, such as an invalid or incomplete
        // sequence, stops.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            failed = true;
            break;
        }
    }
    iconv_close(cd);
    if (failed) {
        return Status::error(std::string("文字无法按 ") + to + " 编码转换 (位置 " +
                             std::to_string(input.size() - inLeft) + ")");
    }
    return output;
}

// Length of the UTF-8 sequence that starts with this byte, or 0 when it cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes 10xxxxxx and lead bytes from 0xF8 up give 0.
    return 0;
}

}  // namespace

Result<std::string> utf8ToGb18030(std::string_view utf8) {
    return convert(utf8, "UTF-8", "GB18030");
}

Result<std::string> gb18030ToUtf8(std::string_view bytes) {
    return convert(bytes, "GB18030", "UTF-8");
}

Result<std::string> utf8ToGbkWithReferences(std::string_view utf8) {
    // The whole text is tried first; only when it fails is it taken apart character by character.
    if (auto whole = convert(utf8, "UTF-8", "GBK")) return whole;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // A sequence cut off by the end of the text is refused like an invalid lead byte.
        if (length == 0 || i + length > utf8.size()) {
            return Status::refused("文字不是有效的 UTF-8 (位置 " + std::to_string(i) + ")");
        }
        const std::string_view character = utf8.substr(i, length);
        if (auto gbk = convert(character, "UTF-8", "GBK")) {
            out += *gbk;
        } else {
            auto ucs = convert(character, "UTF-8", "UTF-32BE");
            // A single character must become exactly 4 bytes of UTF-32BE to give its code point.
            if (!ucs || ucs->size() != 4) return ucs.status();
            unsigned codePoint = 0;
            for (unsigned char byte : *ucs) codePoint = codePoint << 8 | byte;
            char reference[16];
            // For example U+1F600, which GBK cannot hold, is written as "&#x1F600;".
            std::snprintf(reference, sizeof reference, "&#x%X;", codePoint);
            out += reference;
        }
        i += length;
    }
    return out;
}

std::size_t gbWidth(std::string_view utf8) {
    // For valid UTF-8 the width is the GB18030 byte count: 1 for ASCII, 2 for a common Chinese
    // character.
    if (const auto whole = utf8ToGb18030(utf8)) return whole->size();
    // Invalid UTF-8: measure character by character, one per stray byte.
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // A stray byte, such as a lone 0x80, counts as width 1.
        if (length == 1 || length == 0 || i + length > utf8.size()) {
            width += 1;
            i += 1;
            continue;
        }
        const auto encoded = utf8ToGb18030(utf8.substr(i, length));
        // A character that still fails to convert counts as its UTF-8 length.
        width += encoded ? encoded->size() : length;
        i += length;
    }
    return width;
}

}  // namespace pennywren
