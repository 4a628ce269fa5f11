// Deletes the given entry and is killed (SIGKILL) between the deletion's two
// writes: after the entry was copied into the bin, before it leaves the
// ledger. Prints "bin holds N" just before dying.
//   pennywren_delete_and_die LEDGER_FOLDER ENTRY_ID
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "entries/entry_editing.h"
#include "ledger/current_ledger.h"
#include "support/scripted_prompts.h"

using namespace pennywren;

namespace {

void dieNow(sqlite3_context*, int, sqlite3_value** arguments) {
    std::printf("bin holds %d\n", sqlite3_value_int(arguments[0]));
    std::fflush(stdout);
    ::raise(SIGKILL);
}

// Gives every connection the SQL function die(n).
int addDie(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "die", 1, SQLITE_UTF8, nullptr, dieNow, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(addDie));
    CurrentLedger ledger;
    if (Status opened = ledger.open(argv[1], "baby.mdb"); !opened) return 1;
    // A temporary trigger: it lives in this connection only, never in the file.
    if (Status armed = ledger.cursor().query(
            "CREATE TEMP TRIGGER die_on_delete BEFORE DELETE ON main.home_sz BEGIN SELECT "
            "die((SELECT count(*) FROM main.home_sz_bin)); END");
        !armed) {
        std::fprintf(stderr, "%s\n", armed.message().c_str());
        return 1;
    }
    testing::ScriptedPrompts prompts;
    prompts.yesNoAnswers = {true};
    const Settings settings(std::string(argv[1]) + "settings.ini", "Pennywren");
    const auto deleted = deleteEntry(ledger, ledger.path(), std::atoi(argv[2]), settings, prompts,
                                     {2010, 6, 1, 8, 0, 0});
    std::fprintf(stderr, "still alive: %s\n",
                 deleted ? "deleted" : deleted.status().message().c_str());
    return 1;
}
