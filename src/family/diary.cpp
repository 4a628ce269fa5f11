/*
 * Keeps the family diary in a database file of its own and renders it as an HTML page. Diary holds
 * one store and one cursor bound to it. open must succeed before the other members are used; it
 * creates the file from a template if needed and adds the bin table. Deleting moves a note into
 * the bin and restoring moves it back, each inside one transaction, while purges remove bin rows
 * for good. The page side reads notes through a separate connection, fills a per-note template
 * with escaped text, and writes the page with its images and empty link targets into a folder.
 */
#include "family/diary.h"

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/templates.h"
#include "ledger/text_helpers.h"
#include "platform/embedded_file.h"
#include "platform/files.h"
#include "reports/stat_page.h"

namespace pennywren::embedded {
extern const EmbeddedFile kDiaryImages[];
extern const std::size_t kDiaryImagesCount;
}  // namespace pennywren::embedded

namespace pennywren {

namespace {

// noteHtml replaces the placeholders <%=time1%>, <%=id%>, <%=words%> and <%=LastModifyTime%>. The
// id lands in both link addresses that diaryLinkOf later parses.
constexpr std::string_view kNoteTemplate =
    "<p>\r\n"
    "<img border=\"0\" src=\"100.gif\" width=\"15\" height=\"11\"><font color=\"#266500\">日记时间 "
    "<%=time1%></font>\r\n"
    "<a href=\"modify.htm?id=<%=id%>\"> \r\n"
    "<img border=\"0\" src=\"20.gif\" width=\"10\" height=\"11\" alt=\"编辑\"></a>\r\n"
    "<a href=\"del.htm?id=<%=id%>\">\r\n"
    "<img border=\"0\" src=\"21.gif\" width=\"10\" height=\"12\" alt=\"删除\"></a><br><br>\r\n"
    "<font color=\"\"><%=words%></font>\r\n"
    "<br><%=LastModifyTime%>\r\n"
    "</p>\r\n";

constexpr std::string_view kModificationLine =
    "<font color=\"#DFDFDF\">[此日记已经被作者于<%=LastModifyTime%>编辑过]</font>";

// 替换 marks where the joined notes go; only its first occurrence is replaced.
constexpr std::string_view kFramePage =
    "<html>\r\n"
    "\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>宝宝成长日记</title>\r\n"
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "替换\r\n"
    "</body>\r\n"
    "<br><br>\r\n"
    "</html>\r\n";

// This body starts with a closing </head> and is appended to what pagePrologue returns.
constexpr std::string_view kEmptyDiaryBody =
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "\r\n"
    "<p><font "
    "color=\"#FF0000\">提示:暂无日记信息,请点击&quot;添加新的日记&quot;以增加一条新的日记信息"
    "</font></p>\r\n"
    "<p><font color=\"#FF0000\">\r\n"
    "本软件的日记信息完全保存在本地,不受网速的影响,也没有丢失的风险,BabyDiary.mdb为日记本的数据库,"
    "请用户妥善保存</font></p>\r\n"
    "</body>\r\n"
    "\r\n"
    "</html>\r\n";

// The empty files the edit and delete links name; the window takes the clicks over.
constexpr std::string_view kLinkTargets[] = {"modify.htm", "del.htm"};

// Stored times are parsed and reformatted with timestampText for display.
std::string shownTime(const std::string& stored) { return timestampText(textToDateTime(stored)); }

std::string noteHtml(const DiaryNote& note) {
    std::string html =
        replaceAll(std::string(kNoteTemplate), "<%=time1%>", shownTime(note.created));
    html = replaceAll(std::move(html), "<%=id%>", wholeNumberText(note.id));
    // Escaped first, so what a parent typed shows as typed and runs nothing.
    const std::string words =
        replaceAll(replaceAll(htmlEscaped(note.content), "\r\n", "<br>"), "\n", "<br>");
    html = replaceAll(std::move(html), "<%=words%>", words);
    // For a note never modified, the placeholder is removed together with the <br> before it, so
    // the note ends right after its text.
    if (textToDateTime(note.modified) == kNoDate) {
        return replaceAll(std::move(html), "<br><%=LastModifyTime%>", "");
    }
    const std::string line =
        replaceAll(std::string(kModificationLine), "<%=LastModifyTime%>", shownTime(note.modified));
    // Otherwise the placeholder becomes the grey edited-on line, carrying the modification time.
    return replaceAll(std::move(html), "<%=LastModifyTime%>", line);
}

// Removes one note from the bin, by its number there.
std::string binNoteRemoval() {
    // Shared by restoreNote and purgeNotes, each of which binds the bin number.
    return sqlText({"DELETE FROM ", schema::kDiaryBinTable, " WHERE BinId = ?"});
}

Status diaryDamaged(const std::string& path, const Status& why) {
    return Status::damaged("日记本文件 " + path + " 无法使用: " + why.message());
}

}  // namespace

Status Diary::open(const std::string& path) {
    // Only a missing file is written from the template; an existing file is opened as it is.
    if (!fileExists(path)) {
        if (Status written = writeDiaryTemplate(path); !written) return written;
    }
    if (Status connected = store_.connect(path); !connected) return connected;
    store_.bindCursor(cursor_);
    // Each check runs only if the previous one passed. First comes integrity, then a count over
    // the diary table showing the file has one, and last the bin table is created when absent.
    Status usable = store_.checkIntegrity();
    if (usable) usable = cursor_.query(sqlText({"SELECT count(*) FROM ", schema::kDiaryTable}));
    if (usable) {
        usable = cursor_.query(sqlText(
            {"CREATE TABLE IF NOT EXISTS ", schema::kDiaryBinTable,
             " (BinId INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER, "
             "DiaryContent TEXT COLLATE NOCASE, CreatDate DATETIME, LastModifyTime DATETIME, "
             "DeletedAt DATETIME)"}));
    }
    if (!usable) {
        // On any failure the connection is dropped, leaving the Diary unconnected, and the cause
        // goes into the damaged message.
        store_.disconnect();
        return diaryDamaged(path, usable);
    }
    return Status::ok();
}

Result<std::string> Diary::noteText(long long id) {
    // An id with no row gives an empty text, not an error.
    std::string text;
    const Status read = cursor_.forEachRow(
        sqlText({"SELECT DiaryContent FROM ", schema::kDiaryTable, " WHERE id = ?"}), {id},
        [&](const RowReader& row) { text = row.text(0); });
    if (!read) return read;
    return text;
}

Result<long long> Diary::addNote(std::string_view text, const DateTime& now) {
    const Status added = cursor_.query(
        sqlText({"INSERT INTO ", schema::kDiaryTable, " (DiaryContent, CreatDate) VALUES (?, ?)"}),
        {text, storedDateTimeText(now)});
    // lastInsertId is read before the cursor closes, but the id is returned only when the insert
    // succeeded.
    const long long id = cursor_.lastInsertId();
    cursor_.closeCursor();
    if (!added) return added;
    return id;
}

Status Diary::changeNote(long long id, std::string_view text, const DateTime& now) {
    const Status changed =
        cursor_.query(sqlText({"UPDATE ", schema::kDiaryTable,
                               " SET DiaryContent = ?, LastModifyTime = ? WHERE id = ?"}),
                      {text, storedDateTimeText(now), id});
    if (!changed) return changed;
    // Deleted meanwhile (in another diary window): the text is still in the box.
    if (cursor_.changedRowCount() == 0) return Status::notFound("此日记已被删除, 修改没有保存。");
    return Status::ok();
}

Status Diary::deleteNote(long long id, const DateTime& now) {
    // The copy into the bin is stamped with now. The delete runs only after the copy succeeded. An
    // id with no row copies nothing, deletes nothing, and still returns a success status.
    const Status moved = store_.inTransaction([&] {
        Status copied = cursor_.query(
            sqlText({"INSERT INTO ", schema::kDiaryBinTable,
                     " (id, DiaryContent, CreatDate, LastModifyTime, DeletedAt) SELECT id, "
                     "DiaryContent, CreatDate, LastModifyTime, ? FROM ",
                     schema::kDiaryTable, " WHERE id = ?"}),
            {storedDateTimeText(now), id});
        if (!copied) return copied;
        return cursor_.query(sqlText({"DELETE FROM ", schema::kDiaryTable, " WHERE id = ?"}), {id});
    });
    // Closed after the transaction whatever its outcome, as every writer here does.
    cursor_.closeCursor();
    return moved;
}

Result<std::vector<BinnedNote>> Diary::binnedNotes() {
    std::vector<BinnedNote> binned;
    const Status read = cursor_.forEachRow(
        sqlText({"SELECT BinId, id, DiaryContent, CreatDate, LastModifyTime, DeletedAt FROM ",
                 schema::kDiaryBinTable, " ORDER BY DeletedAt DESC, BinId DESC"}),
        {}, [&](const RowReader& row) {
            binned.push_back({row.whole(0),
                              {row.whole(1), std::string(row.text(2)), std::string(row.text(3)),
                               std::string(row.text(4))},
                              std::string(row.text(5))});
        });
    if (!read) return read;
    return binned;
}

Result<long long> Diary::restoreNote(long long binId) {
    long long id = 0;
    const Status back = store_.inTransaction([&] {
        // A NULL id makes the database give the next free one.
        Status copied = cursor_.query(
            sqlText({"INSERT INTO ", schema::kDiaryTable,
                     " (id, DiaryContent, CreatDate, LastModifyTime)",
                     " SELECT CASE WHEN id <= 0 OR EXISTS (SELECT 1 FROM ", schema::kDiaryTable,
                     " AS taken WHERE taken.id = binned.id) THEN NULL ELSE id END,",
                     " DiaryContent, CreatDate, LastModifyTime FROM ", schema::kDiaryBinTable,
                     " AS binned WHERE BinId = ?"}),
            {binId});
        if (!copied) return copied;
        // An unknown bin number inserts nothing and ends the transaction with NotFound, leaving
        // the bin untouched.
        if (cursor_.changedRowCount() == 0) return Status::notFound("回收站中没有这篇日记");
        // Set inside the transaction but returned only when the whole move, including the bin
        // removal, succeeded.
        id = cursor_.lastInsertId();
        return cursor_.query(binNoteRemoval(), {binId});
    });
    cursor_.closeCursor();
    if (!back) return back;
    return id;
}

Status Diary::purgeNotes(const std::vector<long long>& binIds) {
    const Status purged = store_.inTransaction([&] {
        for (long long binId : binIds) {
            // The loop stops at the first failing query. A bin number with no row deletes nothing
            // and is not an error.
            if (Status removed = cursor_.query(binNoteRemoval(), {binId}); !removed) return removed;
        }
        return Status::ok();
    });
    cursor_.closeCursor();
    return purged;
}

Status Diary::purgeNotesOlderThan(int days, const DateTime& now) {
    const Status purged =
        cursor_.query(sqlText({"DELETE FROM ", schema::kDiaryBinTable, " WHERE DeletedAt < ?"}),
                      {storedDateTimeText(addDays(now, -days))});
    cursor_.closeCursor();
    return purged;
}

Result<bool> purgeBinnedNotes(Diary& diary, const std::vector<long long>& binIds,
                              Prompts& prompts) {
    // An empty selection returns false without asking anything.
    if (binIds.empty()) return false;
    if (!prompts.askYesNo("询问", "是否彻底删除选中的日记? 彻底删除后不能恢复。",
                          MessageIcon::Question)) {
        // When the question is declined, nothing is removed.
        return false;
    }
    if (Status purged = diary.purgeNotes(binIds); !purged) return purged;
    return true;
}

Result<std::vector<DiaryNote>> readDiaryNotes(const std::string& diaryPath) {
    LedgerStore store;
    // The store and cursor are local, so nothing of a Diary object's cursor is involved.
    if (Status connected = store.connect(diaryPath); !connected) return connected;
    LedgerCursor cursor;
    store.bindCursor(cursor);
    std::vector<DiaryNote> notes;
    const Status read =
        cursor.forEachRow(sqlText({"SELECT id, DiaryContent, CreatDate, LastModifyTime FROM ",
                                   schema::kDiaryTable, " ORDER BY id DESC"}),
                          {}, [&](const RowReader& row) {
                              notes.push_back({row.whole(0), std::string(row.text(1)),
                                               std::string(row.text(2)), std::string(row.text(3))});
                          });
    if (!read) return read;
    return notes;
}

std::string diaryPage(const std::vector<DiaryNote>& notes) {
    if (notes.empty()) return pagePrologue("宝宝成长日记") + std::string(kEmptyDiaryBody);
    std::string joined;
    // Every note, the last included, is followed by kDiaryNoteEnd.
    for (const DiaryNote& note : notes) joined += noteHtml(note) + kDiaryNoteEnd;
    return replaceFirst(std::string(kFramePage), "替换", joined);
}

std::string diaryCountText(std::size_t count) {
    return "当前共有 " + std::to_string(count) + " 条记录";
}

Result<std::size_t> rebuildDiaryPage(const std::string& diaryPath, const std::string& folder) {
    const auto notes = readDiaryNotes(diaryPath);
    if (!notes) return notes.status();
    if (Status made = makeFolders(folder); !made) return made;
    // Images and link targets are written only when there are notes; the empty-diary page uses
    // neither.
    if (!notes->empty()) {
        for (const EmbeddedFile* image = embedded::kDiaryImages;
             image != embedded::kDiaryImages + embedded::kDiaryImagesCount; ++image) {
            if (Status written = replaceFile(folder + image->name, image->bytes()); !written) {
                return written;
            }
        }
        for (std::string_view target : kLinkTargets) {
            // The link targets are written as empty files, so each edit and delete link points at
            // an existing file.
            if (Status written = replaceFile(folder + std::string(target), ""); !written) {
                return written;
            }
        }
    }
    // The page itself is always written, even when it is the empty-diary page.
    if (Status written = writeReportPage(folder + kDiaryPageName, diaryPage(*notes)); !written) {
        return written;
    }
    return notes->size();
}

DiaryLink diaryLinkOf(std::string_view address) {
    // The address is lowercased before searching, so MODIFY.HTM also matches. Either name may
    // appear anywhere in it, and modify.htm is checked first.
    const std::string lowered = lowerCase(address);
    DiaryLink link;
    if (lowered.find("modify.htm") != std::string::npos) {
        link.kind = DiaryLink::Kind::Edit;
    } else if (lowered.find("del.htm") != std::string::npos) {
        link.kind = DiaryLink::Kind::Delete;
    } else {
        return link;
    }
    const std::size_t at = lowered.find("id=");
    // Everything after the first id= goes to textToWholeNumber, for example modify.htm?id=7 gives
    // 7. Without id=, the id stays 0.
    if (at != std::string::npos) link.id = textToWholeNumber(lowered.substr(at + 3));
    return link;
}

}  // namespace pennywren
