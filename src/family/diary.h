#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_store.h"
#include "platform/date_time.h"
#include "platform/prompts.h"
#include "platform/status.h"

namespace pennywren {

inline constexpr const char* kDiaryFileName = "BabyDiary.mdb";
inline constexpr const char* kDiaryPageName = "Temp.htm";
// What ends each note on the diary's page.
inline constexpr const char* kDiaryNoteEnd = "<hr size=\"1\">";

// One note of the diary; times as the file holds them ("2010-05-19 08:05:09"),
// the modification time empty until the note is changed.
struct DiaryNote {
    long long id = 0;
    std::string content;
    std::string created;
    std::string modified;
};

// A deleted note as the diary's bin keeps it; deletedAt as the file holds times.
struct BinnedNote {
    long long binId = 0;
    DiaryNote note;  // with its id from before the deletion
    std::string deletedAt;
};

// The diary shared by all ledgers, through a connection of its own: the
// current ledger's connection never reaches it.
class Diary {
  public:
    // Opens the diary file, writing the empty diary first when there is none,
    // and gives it its bin when it has none yet. A damaged file, or one that
    // is no diary, is refused and left as it is.
    Status open(const std::string& path);
    const std::string& path() const { return store_.path(); }

    Result<std::string> noteText(long long id);
    // The creation time is `now`; returns the new note's id.
    Result<long long> addNote(std::string_view text, const DateTime& now);
    // Fails (NotFound) when the note is gone.
    Status changeNote(long long id, std::string_view text, const DateTime& now);
    // Moves the note into the diary's bin, in one transaction.
    Status deleteNote(long long id, const DateTime& now);
    // The bin, most recently deleted first.
    Result<std::vector<BinnedNote>> binnedNotes();
    // Puts the note back under its old id when that is free, else under a
    // new one; returns the id it got.
    Result<long long> restoreNote(long long binId);
    Status purgeNotes(const std::vector<long long>& binIds);
    // Removes the notes deleted more than `days` days before now.
    Status purgeNotesOlderThan(int days, const DateTime& now);

  private:
    LedgerStore store_;
    LedgerCursor cursor_;
};

// "彻底删除" in the diary's bin: after the question, the notes are gone for
// good. True when removed.
Result<bool> purgeBinnedNotes(Diary& diary, const std::vector<long long>& binIds, Prompts& prompts);

// Every note of the diary file, newest first, read through a connection of
// its own (so a page can be built on any thread).
Result<std::vector<DiaryNote>> readDiaryNotes(const std::string& diaryPath);

// The page of the notes (UTF-8); the empty-diary page when there are none.
// Note texts show as typed, their line breaks as "<br>".
std::string diaryPage(const std::vector<DiaryNote>& notes);

// "当前共有 3 条记录"
std::string diaryCountText(std::size_t count);

// Reads the notes and writes the page with its pictures and link targets
// into the folder; returns how many notes it shows.
Result<std::size_t> rebuildDiaryPage(const std::string& diaryPath, const std::string& folder);

// What a link of the page asks for: the edit ("modify.htm?id=7") or delete
// ("del.htm?id=7") link of a note, letter case ignored. The id is 0 when the
// link names none.
struct DiaryLink {
    enum class Kind { Other, Edit, Delete };
    Kind kind = Kind::Other;
    long long id = 0;
};
DiaryLink diaryLinkOf(std::string_view address);

}  // namespace pennywren
