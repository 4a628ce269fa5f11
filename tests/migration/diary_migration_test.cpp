/*
 * Migrates an old-format diary in place and checks what comes out. The test compares the rows with
 * the original's, then uses the diary through the program's own Diary type. It also checks that a
 * ledger given as a diary is refused with nothing changed on disk.
 */
#include "migration/diary_migration.h"

#include "family/diary.h"
#include "migration/migration_fixture.h"

namespace pennywren {
namespace {

using testing::MigrationTest;
using testing::oldFile;
using testing::readBytes;

// Source and target are the same path and bak is the backup folder. The original goes there
// unchanged as "<name> 旧格式原件.mdb". The stored rows are compared with the original's, which are
// keyed by id and run from 1 to 50.
TEST_F(MigrationTest, TheDiaryKeepsEveryNoteWithItsIdAndTimes) {
    const std::string path = folder.file(kDiaryFileName);
    testing::writeBytes(path, readBytes(oldFile("BabyDiary.mdb")));
    const auto report = migrateDiary(path, path, bak);
    ASSERT_TRUE(report) << report.status().message();
    EXPECT_EQ(report->notes, 50);
    EXPECT_EQ(report->changedNotes, 1);
    EXPECT_EQ(report->firstCreated, "2008-01-01 21:30:12");
    EXPECT_EQ(report->lastCreated, "2010-07-22 22:23:52");
    EXPECT_EQ(report->originalPath, bak + "BabyDiary 旧格式原件.mdb");
    EXPECT_EQ(readBytes(report->originalPath), readBytes(oldFile("BabyDiary.mdb")));

    const auto before = oldRows(oldFile("BabyDiary.mdb"), "DiaryList",
                                {"id", "DiaryContent", "CreatDate", "LastModifyTime"});
    EXPECT_EQ(storedRows(path, "SELECT id, DiaryContent, CreatDate, LastModifyTime FROM DiaryList"),
              before);
    ASSERT_EQ(before.size(), 50u);
    EXPECT_EQ(before.begin()->first, 1);
    EXPECT_EQ(before.rbegin()->first, 50);

    // The program's diary reads it as its own, the changed note with its time.
    const auto notes = readDiaryNotes(path);
    ASSERT_TRUE(notes) << notes.status().message();
    ASSERT_EQ(notes->size(), 50u);
    for (const DiaryNote& note : *notes) {
        EXPECT_EQ(note.modified, note.id == 12 ? "2009-03-02 07:50:00" : "") << note.id;
    }
    // Deleting moves note 12 to the bin and restoring gives it back its own id. A new note gets
    // 51, so numbering goes on after the highest migrated id.
    Diary diary;
    ASSERT_TRUE(diary.open(path));
    EXPECT_TRUE(diary.deleteNote(12, {2011, 1, 1, 0, 0, 0}));
    EXPECT_EQ(*diary.restoreNote(diary.binnedNotes()->front().binId), 12);
    EXPECT_EQ(*diary.addNote("新的一条", {2011, 1, 2, 0, 0, 0}), 51);
}

// everything() is compared before and after, so a refused migration must neither keep a backup nor
// write a target; the message must name the file.
TEST_F(MigrationTest, ALedgerIsNoDiary) {
    const std::string path = inLedgers("family-ledger.mdb");
    const auto before = everything();
    const auto report = migrateDiary(path, path, bak);
    EXPECT_EQ(report.status().code(), StatusCode::Refused);
    EXPECT_NE(report.status().message().find(path), std::string::npos);
    EXPECT_EQ(everything(), before);
}

}  // namespace
}  // namespace pennywren
