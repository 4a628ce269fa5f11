#pragma once

#include <string>

namespace pennywren {

// One row of the entry table: an expense or an income.
struct Entry {
    int id = 0;
    std::string dateText;  // timestamp text; the list keeps only the day part here
    double income = 0.0;
    double expense = 0.0;
    std::string note;
    std::string person;
    std::string dayKey;
    std::string monthKey;
    std::string yearKey;

    bool operator==(const Entry&) const = default;
};

}  // namespace pennywren
