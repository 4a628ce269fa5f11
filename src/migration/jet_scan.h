#pragma once

// glib is C++-aware on its own; included first, mdbtools.h cannot wrap it in extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <string>
#include <string_view>
#include <vector>

#include "migration/jet_file.h"

namespace pennywren {

// An open old-format file as the table scan needs it.
struct JetSource {
    MdbHandle* mdb = nullptr;
    long long pages = 0;  // pages in the file, so no pointer leads past its end
    std::string path;
};

// Failures of a damaged file say which file and what was wrong.
Status jetDamaged(const std::string& path, const std::string& what);

// Reads the live rows of the table with the columns asked (JetFile::forEachRow).
Status scanJetTable(const JetSource& source, MdbCatalogEntry* entry,
                    const std::vector<std::string_view>& columns, const JetFile::RowVisitor& visit);

}  // namespace pennywren
