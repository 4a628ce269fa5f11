// Makes a data root whose default ledger holds the given number of Entries,
// for bench/end_to_end.sh: pennywren_make_ledger COUNT DATA_ROOT
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench_ledger.h"
#include "ledger/current_ledger.h"
#include "platform/files.h"

using namespace pennywren;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pennywren_make_ledger COUNT DATA_ROOT\n";
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::string folder = std::string(argv[2]) + "/Pennywren/Data/";
    CurrentLedger ledger;
    Status made = makeFolders(folder);
    if (made) made = ledger.open(folder, "baby.mdb");
    if (made) made = bench::insertEntries(ledger.store(), ledger.cursor(), count);
    if (!made) {
        std::cerr << made.message() << "\n";
        return 1;
    }
    return 0;
}
