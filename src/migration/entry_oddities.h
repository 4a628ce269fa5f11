#pragma once

#include <vector>

#include "migration/jet_values.h"
#include "migration/migration_report.h"

namespace pennywren {

// What an old entry (its columns in the order of oldEntryTable()) breaks of
// the rules every entry keeps; no oddities when it keeps them all.
OddEntry entryOddities(const std::vector<JetValue>& entry);

}  // namespace pennywren
