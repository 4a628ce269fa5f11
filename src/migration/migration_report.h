#pragma once

#include <string>
#include <vector>

namespace pennywren {

// The rules an entry of a ledger keeps, one of which an old entry broke.
enum class EntryOddity {
    NullValues,       // columns without a value (NULL), named in nullColumns
    DateForm,         // 我的日期 is not YYYY/MM/DD hh:mm:ss
    KeysDiffer,       // 我的日, 我的月 or 我的年 is not taken from 我的日期
    DateTimeDiffers,  // 我的时间 is not the day of 我的日期 at 00:00:00
    BothAmounts,      // both the expense and the income are non-zero
    NotANumber,       // columns holding no number (NaN), named in nanColumns: stored as
                      // NULL, and their amounts left out of the sums
    NegativeZero,     // amounts of -0, named in negativeZeroColumns: a number column of
                      // the new ledger keeps no sign on 0, so they are stored as 0
};

// An entry that broke the rules: kept as it was but for what its oddities
// say was done, and told.
struct OddEntry {
    long long id = 0;
    std::vector<EntryOddity> oddities;
    std::vector<std::string> nullColumns;
    std::vector<std::string> nanColumns;
    std::vector<std::string> negativeZeroColumns;
};

// "我的备注、我的操作员 为空值 (NULL); 支出和收入都不为零"
std::string describeOddEntry(const OddEntry& entry);

// A learned count kept as text that was no whole number, and the number the
// new ledger holds for it: the number it begins with, else 0.
struct OddCount {
    std::string table;
    long long id = 0;
    std::string text;  // as the old file held it
    long long count = 0;
};

// One learned list as the new ledger holds it.
struct LearnedList {
    std::string table;
    std::string title;  // "常用收入金额"
    long long values = 0;
    long long clicks = 0;  // the counts added up, a count without value as 0
};

// What a ledger's migration did, for the summary shown when it is done.
struct LedgerMigrationReport {
    std::string ledgerPath;    // the new ledger
    std::string originalPath;  // where the old file's bytes are kept; empty: left where it was
    std::string name;          // the ledger's name, from its first profile row
    bool hasPassword = false;
    long long profileRows = 0;  // 1 in a sound ledger; only the first one is used
    long long photoBytes = 0;   // 0: no photo
    long long entries = 0;
    // Sums of all entries added up in the program in the order of their ids,
    // a NULL amount as 0 and an amount that is no number (NaN) left out: in
    // the old file and in the new ledger (equal, or the migration fails).
    double expensesBefore = 0;
    double incomesBefore = 0;
    double expensesAfter = 0;
    double incomesAfter = 0;
    bool notepadHasText = false;
    bool notepadHasPassword = false;
    std::string notepadSaved;  // when the notepad was last saved, as the old file said
    std::vector<LearnedList> learnedLists;
    long long phoneRows = 0;
    std::vector<OddEntry> oddEntries;
    std::vector<OddCount> oddCounts;
    // Tables and columns of the old file the new ledger has no place for
    // (partsNotTakenOver); they stay in the original.
    std::vector<std::string> notTakenOver;
};

// What a diary's migration did.
struct DiaryMigrationReport {
    std::string diaryPath;
    std::string originalPath;
    long long notes = 0;
    long long changedNotes = 0;  // notes with a modification time
    std::string firstCreated;    // "2008-01-01 21:30:12"; empty without notes
    std::string lastCreated;
};

}  // namespace pennywren
