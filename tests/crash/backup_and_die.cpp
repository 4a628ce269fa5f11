// Makes the backup of the program's end and is killed (SIGKILL) in the middle
// of copying: at the third write into the unfinished copy, a temporary file.
// Prints "killed while copying" just before dying.
//   pennywren_backup_and_die SETTINGS_FILE DATA_FOLDER LEDGER
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <string_view>

#include "app/backups.h"

using namespace pennywren;

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs dyingVfs;
const sqlite3_io_methods* realMethods = nullptr;
sqlite3_io_methods dyingMethods;
int writesLeft = 3;

int writeThenDie(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    const int written = realMethods->xWrite(file, data, amount, offset);
    if (--writesLeft == 0) {
        std::puts("killed while copying");
        std::fflush(stdout);
        ::raise(SIGKILL);
    }
    return written;
}

// Every file is the real one; the copy's writes count down to the kill.
int openDying(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int opened = realVfs->xOpen(realVfs, name, file, flags, outFlags);
    if (opened == SQLITE_OK && name && file->pMethods && std::string_view(name).ends_with(".tmp")) {
        realMethods = file->pMethods;
        dyingMethods = *realMethods;
        dyingMethods.xWrite = writeThenDie;
        file->pMethods = &dyingMethods;
    }
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    realVfs = sqlite3_vfs_find(nullptr);
    dyingVfs = *realVfs;
    dyingVfs.zName = "dying";
    dyingVfs.xOpen = openDying;
    sqlite3_vfs_register(&dyingVfs, 1);
    const Settings settings(argv[1], "Pennywren");
    const Status backedUp = backupOnExit(settings, argv[2], argv[3], {2010, 5, 19, 8, 5, 9}).backup;
    std::fprintf(stderr, "still alive: %s\n", backedUp ? "backed up" : backedUp.message().c_str());
    return 1;
}
