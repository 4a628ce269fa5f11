// The CSV import's reading: any bytes, read in either encoding, are previewed
// or refused without harm, and cutting them into other pieces changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "entries/csv_preview.h"

using namespace pennywren;

namespace {

Result<CsvPreview> preview(std::string_view bytes, std::optional<TextEncoding> encoding,
                           std::size_t piece) {
    CsvPreviewer previewer(encoding, [](const Entry&) { return Result<bool>(false); });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (Status fed = previewer.feed(bytes.substr(at, piece)); !fed) return fed;
    }
    return previewer.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto encoding :
         {std::optional<TextEncoding>(), std::optional(TextEncoding::Gb18030)}) {
        const auto whole = preview(bytes, encoding, size + 1);
        const auto pieces = preview(bytes, encoding, size % 7 + 1);
        const bool same = whole ? pieces && *whole == *pieces
                                : !pieces && whole.status().message() == pieces.status().message();
        if (!same) std::abort();
    }
    return 0;
}
