#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

enum class TextEncoding { Utf8, Gb18030 };

// Turns the bytes of a text file, given piece by piece, into UTF-8 text: UTF-8
// is checked as it comes, GB18030 converted. A character cut at the end of a
// piece waits for the next one. Refuses, naming the line ("第3行"), the first
// byte that is no text in the encoding.
class TextDecoder {
  public:
    explicit TextDecoder(TextEncoding encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the text of the bytes to `text`; on a refusal, the text before
    // the bad byte.
    Status decode(std::string_view bytes, std::string& text);
    // The end of the bytes: a character left incomplete is refused.
    Status finish();

  private:
    Status refuse(std::string_view bytes, std::size_t bad);
    Status decodeUtf8(std::string_view bytes, std::string& text);
    Status decodeGb18030(std::string_view bytes, std::string& text);
    void countLines(std::string_view bytes);

    TextEncoding encoding_;
    void* converter_ = nullptr;  // iconv's, for GB18030
    std::string pending_;        // the start of a character cut at the end of a piece
    int line_ = 1;               // of the first byte not yet decoded
    bool afterCarriageReturn_ = false;
};

}  // namespace pennywren
