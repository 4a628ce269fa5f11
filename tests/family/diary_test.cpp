/*
 * Tests the family diary: adding, changing and deleting notes, the bin that keeps deleted notes
 * until they are restored or purged, and the HTML page built from the notes. Most tests work on
 * one diary file in a temporary folder, opened fresh in SetUp, and check results both through the
 * Diary object and by reading the file again with readDiaryNotes. Timestamps are passed in
 * explicitly, so stored texts and bin ages can be compared exactly.
 */
#include "family/diary.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/files.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

class DiaryTest : public ::testing::Test {
  protected:
    // Every DiaryTest starts with the diary already open on a new file, so a test can add notes at
    // once.
    void SetUp() override { ASSERT_TRUE(diary.open(path)); }

    TempFolder folder;
    // Built from folder, so it must stay declared after folder; members are initialised in
    // declaration order.
    const std::string path = folder.file(kDiaryFileName);
    Diary diary;
};

TEST_F(DiaryTest, NotesAreAddedChangedAndDeletedNewestFirst) {
    const long long first = diary.addNote("第一天", {2010, 5, 19, 8, 5, 9}).value();
    const long long second = diary.addNote("第二天", {2010, 5, 20, 9, 0, 0}).value();
    ASSERT_TRUE(diary.changeNote(first, "第一天, 改过", {2010, 5, 21, 10, 0, 0}));
    // Reads the file directly, so the order and columns checked below are what is stored, not what
    // the Diary object keeps in memory.
    auto notes = readDiaryNotes(path).value();
    ASSERT_EQ(notes.size(), 2u);
    // Notes come back newest creation first, so the second note leads even though the first was
    // changed later.
    EXPECT_EQ(notes[0].id, second);
    // A note that was never changed keeps an empty modification time, not a copy of its creation
    // time.
    EXPECT_EQ(notes[0].modified, "");
    EXPECT_EQ(notes[1].content, "第一天, 改过");
    // Stored times use dashes and zero-padded parts, for example {2010, 5, 19, 8, 5, 9} becomes
    // "2010-05-19 08:05:09".
    EXPECT_EQ(notes[1].created, "2010-05-19 08:05:09");
    EXPECT_EQ(notes[1].modified, "2010-05-21 10:00:00");
    EXPECT_EQ(diary.noteText(first).value(), "第一天, 改过");

    ASSERT_TRUE(diary.deleteNote(first, {2010, 5, 22, 8, 0, 0}));
    EXPECT_EQ(readDiaryNotes(path)->size(), 1u);
    // A note deleted meanwhile is not silently "changed".
    EXPECT_EQ(diary.changeNote(first, "丢失?", {2010, 5, 22, 0, 0, 0}).code(),
              StatusCode::NotFound);
    // A deleted id reads as empty text with an ok status, not as an error.
    EXPECT_EQ(diary.noteText(first).value(), "");
}

TEST_F(DiaryTest, ADeletedNoteWaitsInTheBinWithEveryColumnAndComesBack) {
    const long long first = diary.addNote("第一天", {2010, 5, 19, 8, 5, 9}).value();
    const long long second = diary.addNote("第二天", {2010, 5, 20, 9, 0, 0}).value();
    ASSERT_TRUE(diary.changeNote(first, "改过", {2010, 5, 21, 10, 0, 0}));
    ASSERT_TRUE(diary.deleteNote(first, {2010, 6, 1, 8, 0, 0}));
    ASSERT_TRUE(diary.deleteNote(second, {2010, 6, 2, 8, 0, 0}));
    auto binned = diary.binnedNotes().value();
    ASSERT_EQ(binned.size(), 2u);
    EXPECT_EQ(binned[0].note.id, second);  // the latest deletion first
    // The first note was deleted a day before the second, so it sits at index 1.
    EXPECT_EQ(binned[1].deletedAt, "2010-06-01 08:00:00");

    // restoreNote takes the bin's own id, not the note id, and returns the note id the note had
    // before deletion.
    EXPECT_EQ(diary.restoreNote(binned[1].binId).value(), first);
    const auto notes = readDiaryNotes(path).value();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].content, "改过");
    EXPECT_EQ(notes[0].created, "2010-05-19 08:05:09");
    EXPECT_EQ(notes[0].modified, "2010-05-21 10:00:00");
    // Restoring removes the bin entry, so a second restore of the same bin id finds nothing.
    EXPECT_EQ(diary.restoreNote(binned[1].binId).status().code(), StatusCode::NotFound);

    testing::ScriptedPrompts prompts;
    // Answers are used one per confirmation: the first purge is declined and the second goes
    // ahead.
    prompts.yesNoAnswers = {false, true};
    // The value reports whether the purge went ahead; declining still gives an ok status.
    EXPECT_FALSE(purgeBinnedNotes(diary, {binned[0].binId}, prompts).value());
    EXPECT_EQ(diary.binnedNotes()->size(), 1u);
    EXPECT_TRUE(purgeBinnedNotes(diary, {binned[0].binId}, prompts).value());
    EXPECT_TRUE(diary.binnedNotes()->empty());
}

TEST_F(DiaryTest, NotesLeaveTheBinAfterTheDaysItKeepsThem) {
    for (const DateTime& deleted :
         {DateTime{2010, 1, 29, 12, 0, 0}, DateTime{2010, 3, 9, 12, 0, 0}}) {
        const long long id = diary.addNote("日记", {2010, 1, 1, 9, 0, 0}).value();
        ASSERT_TRUE(diary.deleteNote(id, deleted));
    }
    // Worked example: from 2010-01-29 12:00 to 2010-03-10 12:00 is 40 days, over the 30-day limit,
    // so that note goes; the note deleted on 03-09 is one day old and stays.
    ASSERT_TRUE(diary.purgeNotesOlderThan(30, {2010, 3, 10, 12, 0, 0}));
    const auto binned = diary.binnedNotes().value();
    ASSERT_EQ(binned.size(), 1u);
    EXPECT_EQ(binned[0].deletedAt, "2010-03-09 12:00:00");
}

TEST_F(DiaryTest, ADiaryWithoutABinGetsOneAndAFailedDeletionKeepsTheNote) {
    const long long id = diary.addNote("旧日记", {2010, 5, 19, 8, 5, 9}).value();
    LedgerStore store;
    ASSERT_TRUE(store.connect(path));
    LedgerCursor sql;
    store.bindCursor(sql);
    // Drops the bin through a raw cursor on the same file, leaving a diary that has no bin table.
    ASSERT_TRUE(sql.query("DROP TABLE DiaryBin"));
    Diary older;
    // Opening the diary again must create the missing bin, because binnedNotes on this object
    // succeeds below.
    ASSERT_TRUE(older.open(path));
    ASSERT_TRUE(
        sql.query("CREATE TRIGGER cut BEFORE DELETE ON DiaryList BEGIN SELECT "
                  "RAISE(ABORT, 'cut'); END"));
    // The trigger aborts the delete from DiaryList; deleteNote then fails, and the note is neither
    // removed nor left in the bin. Moving a note to the bin happens as one step.
    EXPECT_FALSE(older.deleteNote(id, {2010, 6, 1, 8, 0, 0}));
    EXPECT_EQ(readDiaryNotes(path)->size(), 1u);
    EXPECT_TRUE(older.binnedNotes()->empty());
    ASSERT_TRUE(sql.query("DROP TRIGGER cut"));
    ASSERT_TRUE(older.deleteNote(id, {2010, 6, 1, 8, 0, 0}));
    EXPECT_EQ(older.binnedNotes()->size(), 1u);
}

TEST_F(DiaryTest, TheDiaryFileIsKeptAndADamagedOneRefusedUntouched) {
    ASSERT_TRUE(diary.addNote("留着", {2010, 5, 19, 8, 5, 9}));
    Diary again;
    ASSERT_TRUE(again.open(path));  // an existing diary is never replaced
    EXPECT_EQ(readDiaryNotes(path)->size(), 1u);

    const std::string damaged = folder.file("damaged.mdb");
    writeBytes(damaged, "SQLite format 3\0 not really a diary, cut short");
    Diary refused;
    // A file with a database header that cannot be read as a diary is refused as Damaged rather
    // than replaced by a new diary.
    EXPECT_EQ(refused.open(damaged).code(), StatusCode::Damaged);
    // Refusing the file must not change a single byte of it.
    EXPECT_EQ(readBytes(damaged), "SQLite format 3\0 not really a diary, cut short");
}

TEST(DiaryPage, NotesShowAsTypedWithTheirLinksAndModificationLine) {
    // Text is HTML-escaped and a newline becomes <br>, so the script tag is shown as text and
    // never runs.
    const std::string page = diaryPage({
        {7, "体重<10kg & <script>alert(1)</script>\n第二行", "2010-05-19 08:05:09", ""},
        {3, "改过", "2010-05-01 07:00:00", "2010-05-02 09:30:00"},
    });
    const std::string first =
        "<p>\r\n"
        "<img border=\"0\" src=\"100.gif\" width=\"15\" height=\"11\"><font color=\"#266500\">"
        "日记时间 2010/05/19 08:05:09</font>\r\n"
        "<a href=\"modify.htm?id=7\"> \r\n"
        "<img border=\"0\" src=\"20.gif\" width=\"10\" height=\"11\" alt=\"编辑\"></a>\r\n"
        "<a href=\"del.htm?id=7\">\r\n"
        "<img border=\"0\" src=\"21.gif\" width=\"10\" height=\"12\" alt=\"删除\"></a><br><br>\r\n"
        "<font color=\"\">体重&lt;10kg &amp; "
        "&lt;script&gt;alert(1)&lt;/script&gt;<br>第二行</font>\r\n"
        "\r\n"  // the never-used modification line leaves its line break
        "</p>\r\n"
        "<hr size=\"1\">";
    // The page starts with its html and head block before any note.
    EXPECT_EQ(page.find("<html>\r\n\r\n<head>\r\n<meta http-equiv=\"Content-Type\""), 0u);
    EXPECT_NE(page.find("<body>\r\n" + first + "<p>"), std::string::npos);
    // A changed note gets a grey line with its modification time in slash form, and the page ends
    // with the closing tags.
    EXPECT_NE(page.find("<br><font color=\"#DFDFDF\">[此日记已经被作者于2010/05/02 09:30:00编辑过]"
                        "</font>\r\n</p>\r\n<hr size=\"1\">\r\n</body>\r\n<br><br>\r\n</html>\r\n"),
              std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);

    const std::string empty = diaryPage({});
    // An empty diary shows a hint instead of notes, with its quotes escaped as &quot;.
    EXPECT_NE(empty.find("提示:暂无日记信息,请点击&quot;添加新的日记&quot;"), std::string::npos);
    EXPECT_NE(empty.find("<meta http-equiv=\"Content-Language\" content=\"zh-cn\">"),
              std::string::npos);
    EXPECT_EQ(diaryCountText(0), "当前共有 0 条记录");
}

TEST_F(DiaryTest, RebuildingWritesThePageAsGbkWithItsPicturesAndLinkTargets) {
    const std::string pages = folder.file("pages/");
    // The value is the number of notes written; with none, no pictures are copied to the folder.
    EXPECT_EQ(rebuildDiaryPage(path, pages).value(), 0u);
    EXPECT_FALSE(fileExists(pages + "100.gif"));
    ASSERT_TRUE(diary.addNote("宝宝会笑了😀", {2010, 5, 19, 8, 5, 9}));
    EXPECT_EQ(rebuildDiaryPage(path, pages).value(), 1u);
    const std::string page = readBytes(pages + kDiaryPageName);
    // The page is GBK-encoded, and a character GBK lacks, such as the emoji, is written as a
    // numeric character reference.
    EXPECT_NE(page.find(utf8ToGbkWithReferences("宝宝会笑了&#x1F600;").value()), std::string::npos);
    for (const char* picture : {"100.gif", "20.gif", "21.gif"}) {
        // Each picture the page refers to is written as a real GIF file.
        EXPECT_EQ(readBytes(pages + picture).substr(0, 6), "GIF89a") << picture;
    }
    // modify.htm and del.htm are written as link targets, modify.htm with no content.
    EXPECT_EQ(readBytes(pages + "modify.htm"), "");
    EXPECT_TRUE(fileExists(pages + "del.htm"));
}

TEST(DiaryLinks, NameTheNoteToEditOrDelete) {
    const struct {
        const char* address;
        DiaryLink::Kind kind;
        long long id;
    } cases[] = {
        {"file:///home/a/Pennywren/modify.htm?id=7", DiaryLink::Kind::Edit, 7},
        {"file:///home/a/Pennywren/DEL.HTM?ID=12", DiaryLink::Kind::Delete, 12},
        {"modify.htm", DiaryLink::Kind::Edit, 0},
        {"del.htm?id=abc", DiaryLink::Kind::Delete, 0},
        {"file:///home/a/Pennywren/Temp.htm", DiaryLink::Kind::Other, 0},
    };
    for (const auto& c : cases) {
        // The file name and the id key are matched without regard to letter case; a missing or
        // non-numeric id gives 0, and any other page gives Kind::Other.
        const DiaryLink link = diaryLinkOf(c.address);
        EXPECT_EQ(link.kind, c.kind) << c.address;
        EXPECT_EQ(link.id, c.id) << c.address;
    }
}

}  // namespace
}  // namespace pennywren
