// Makes a data root whose diary holds the given number of notes, for
// bench/diary_open.sh: pennywren_make_diary COUNT DATA_ROOT
#include <cstdlib>
#include <iostream>
#include <string>

#include "family/diary.h"
#include "platform/date_time.h"
#include "platform/files.h"

using namespace pennywren;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pennywren_make_diary COUNT DATA_ROOT\n";
        return 2;
    }
    // atoi yields 0 for a count that is not a number, so the diary is made empty.
    const int count = std::atoi(argv[1]);
    const std::string folder = std::string(argv[2]) + "/Pennywren/";
    Diary diary;
    Status made = makeFolders(folder);
    if (made) made = diary.open(folder + kDiaryFileName);
    // Stops at the first step that fails; made carries that status to the error message below.
    for (int i = 0; made && i < count; ++i) {
        const std::string text = "今天宝宝学会了新本领, 第 " + std::to_string(i + 1) +
                                 " 篇。\n吃饭、睡觉、散步, 一切都好; 体重 " +
                                 std::to_string(5 + i % 10) + "kg。";
        // Note i is dated i days after 2020-01-01 20:00, one note per day.
        made = diary.addNote(text, addDays({2020, 1, 1, 20, 0, 0}, i)).status();
    }
    if (!made) {
        std::cerr << made.message() << "\n";
        return 1;
    }
    return 0;
}
