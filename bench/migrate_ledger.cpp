// What migrating an old-format ledger takes: time and peak memory of a process
// that migrates one copy in place, as the program does for a ledger of Data/.
//   pennywren_migrate_ledger OLD_FILE WORK_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "migration/ledger_migration.h"
#include "peak_memory.h"
#include "platform/files.h"

using namespace pennywren;
using bench::peakMiB;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pennywren_migrate_ledger OLD_FILE WORK_DIR\n");
        return 2;
    }
    const std::string ledgers = std::string(argv[2]) + "/Data/";
    const std::string ledger = ledgers + "big.mdb";
    std::error_code error;
    if (!makeFolders(ledgers) || !std::filesystem::copy_file(argv[1], ledger, error)) return 1;
    const long before = peakMiB();
    const auto started = std::chrono::steady_clock::now();
    const auto report = migrateLedger(ledger, ledger, std::string(argv[2]) + "/Bak/");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    if (!report) {
        std::fprintf(stderr, "%s\n", report.status().message().c_str());
        return 1;
    }
    std::printf(
        "%lld entries, expenses %.2f, incomes %.2f, %lld ms, peak %ld MiB (%ld MiB before)\n",
        report->entries, report->expensesAfter, report->incomesAfter, static_cast<long long>(ms),
        peakMiB(), before);
    return 0;
}
