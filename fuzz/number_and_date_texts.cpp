// Number and date texts: any text is read without harm, and a date read back
// from its own text is the same date.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"

using namespace pennywren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)numberText(textToNumber(text));
    (void)textToWholeNumber(text);
    const DateTime t = textToDateTime(text);
    if (t != kNoDate) {
        if (!isValid(t)) std::abort();
        if (textToDateTime(timestampText(t)) != t) std::abort();
        (void)dateTimeText(t);
        (void)dateKeys(t);
    }
    (void)dateKeysOf(text);
    return 0;
}
