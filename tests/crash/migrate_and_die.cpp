// Migrates an old-format ledger in place, as the program does for a ledger of
// its Data folder, and says so; with --diary, an old-format diary, as the
// program does when the diary opens. With a row number it kills itself
// (SIGKILL) when the copying reaches that row, saying so just before.
//   pennywren_migrate_and_die [--diary] FILE BAK_FOLDER [DIE_AT_ROW]
#include <signal.h>

#include <cstdio>
#include <string>

#include "migration/diary_migration.h"
#include "migration/ledger_migration.h"

using namespace pennywren;

int main(int argc, char** argv) {
    const bool diary = argc > 1 && std::string(argv[1]) == "--diary";
    argc -= diary;
    argv += diary;
    if (argc != 3 && argc != 4) return 2;
    const long long dieAt = argc == 4 ? std::stoll(argv[3]) : -1;
    const MigrationProgress dying = [&](long long done, long long) {
        if (dieAt >= 0 && done >= dieAt) {
            std::printf("killed at row %lld\n", done);
            std::fflush(stdout);
            ::raise(SIGKILL);
        }
        return true;
    };
    const Status report = diary ? migrateDiary(argv[1], argv[1], argv[2], dying).status()
                                : migrateLedger(argv[1], argv[1], argv[2], dying).status();
    if (!report) {
        std::fprintf(stderr, "%s\n", report.message().c_str());
        return 1;
    }
    std::puts("migrated");
    return 0;
}
