/*
 * Exposes the empty ledger and diary templates linked into the program as byte views, and writes
 * either one to a new file through createFileWith.
 */
#include "ledger/templates.h"

#include <cstddef>

#include "platform/files.h"

namespace pennywren::embedded {
extern const unsigned char kLedgerTemplate[];
extern const std::size_t kLedgerTemplateSize;
extern const unsigned char kDiaryTemplate[];
extern const std::size_t kDiaryTemplateSize;
}  // namespace pennywren::embedded

namespace pennywren {

std::string_view ledgerTemplate() {
    // The view points straight at the static array, so it stays valid for the whole run and
    // nothing is copied.
    return {reinterpret_cast<const char*>(embedded::kLedgerTemplate),
            embedded::kLedgerTemplateSize};
}

std::string_view diaryTemplate() {
    return {reinterpret_cast<const char*>(embedded::kDiaryTemplate), embedded::kDiaryTemplateSize};
}

Status writeLedgerTemplate(const std::string& path) {
    return createFileWith(path, ledgerTemplate());
}

Status writeDiaryTemplate(const std::string& path) { return createFileWith(path, diaryTemplate()); }

}  // namespace pennywren
