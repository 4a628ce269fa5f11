-- The diary database shared by all ledgers. Date-time columns hold
-- 'YYYY-MM-DD HH:MM:SS' text; a new note gets its creation time from the database.
PRAGMA page_size = 4096;
PRAGMA user_version = 1;

CREATE TABLE DiaryList (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    DiaryContent TEXT COLLATE NOCASE,
    CreatDate DATETIME DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    LastModifyTime DATETIME
);
