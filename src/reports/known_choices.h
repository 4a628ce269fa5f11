#pragma once

#include <string>
#include <vector>

namespace pennywren {

// The years, months and days the scope choosers of the pie tabs offer: every
// key the lists of the current ledger have shown, in the order first shown.
// They belong to the ledger: a switch to another ledger empties them.
class KnownChoices {
  public:
    static constexpr const char* kAllYears = "所有年";

    KnownChoices() { clear(); }
    void clear() {
        years_ = {kAllYears};
        months_.clear();
        days_.clear();
    }
    void addYear(const std::string& year) { add(years_, year); }
    void addMonth(const std::string& month) { add(months_, month); }
    void addDay(const std::string& day) { add(days_, day); }
    const std::vector<std::string>& years() const { return years_; }
    const std::vector<std::string>& months() const { return months_; }
    const std::vector<std::string>& days() const { return days_; }

  private:
    static void add(std::vector<std::string>& list, const std::string& item);

    std::vector<std::string> years_;
    std::vector<std::string> months_;
    std::vector<std::string> days_;
};

}  // namespace pennywren
