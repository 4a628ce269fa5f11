// The CSV import: any bytes, in every date order, are read or refused without harm.
#include <cstdint>
#include <string>

#include "entries/csv_transfer.h"

using namespace pennywren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)readCsv(bytes);
    for (DateOrder order :
         {DateOrder::YearMonthDay, DateOrder::DayMonthYear, DateOrder::MonthDayYear}) {
        (void)readCsv(bytes, order);
    }
    return 0;
}
