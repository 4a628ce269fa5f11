-- A new ledger. Column names and kinds are the ledger file format: keep them.
-- Text(n) -> VARCHAR(n), Memo -> TEXT, Long -> INTEGER, Double -> DOUBLE,
-- DateTime -> DATETIME ('YYYY-MM-DD HH:MM:SS' text), OLE -> BLOB.
PRAGMA page_size = 4096;
PRAGMA user_version = 1;

CREATE TABLE home_sz (
    "我的编号" INTEGER PRIMARY KEY AUTOINCREMENT,
    "我的日期" VARCHAR(50) COLLATE NOCASE,
    "我的支出" DOUBLE,
    "我的收入" DOUBLE,
    "我的备注" TEXT COLLATE NOCASE,
    "我的操作员" VARCHAR(50) COLLATE NOCASE,
    "我的日" VARCHAR(50) COLLATE NOCASE,
    "我的月" VARCHAR(50) COLLATE NOCASE,
    "我的年" VARCHAR(50) COLLATE NOCASE,
    "我的时间" DATETIME
);
CREATE INDEX home_sz_date ON home_sz ("我的日期");
CREATE INDEX home_sz_day ON home_sz ("我的日");
CREATE INDEX home_sz_month ON home_sz ("我的月");
CREATE INDEX home_sz_year ON home_sz ("我的年");
CREATE INDEX home_sz_time ON home_sz ("我的时间");

CREATE TABLE home_zbname (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(255) COLLATE NOCASE,
    pass VARCHAR(255) COLLATE NOCASE,
    birth VARCHAR(50) COLLATE NOCASE,
    sxy VARCHAR(50) COLLATE NOCASE,
    pics BLOB
);

CREATE TABLE home_texts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    MyTexts TEXT COLLATE NOCASE,
    ModifyTime VARCHAR(50) COLLATE NOCASE,
    Mypass VARCHAR(50) COLLATE NOCASE
);

CREATE TABLE home_names (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    "操作员名字" VARCHAR(255) COLLATE NOCASE,
    "操作员点击数" INTEGER
);

CREATE TABLE home_cyzc (
    "我的编号" INTEGER PRIMARY KEY AUTOINCREMENT,
    "常用支出事件" TEXT COLLATE NOCASE,
    "支出事件点击数" INTEGER
);

CREATE TABLE home_cysr (
    "我的编号" INTEGER PRIMARY KEY AUTOINCREMENT,
    "常用收入事件" TEXT COLLATE NOCASE,
    "收入事件点击数" INTEGER
);

CREATE TABLE home_cyjezc (
    "我的编号" INTEGER PRIMARY KEY AUTOINCREMENT,
    "常用金额" DOUBLE,
    "金额点击数" INTEGER
);

-- The count is long text in this table, unlike its expense twin.
CREATE TABLE home_cyjesr (
    "我的编号" INTEGER PRIMARY KEY AUTOINCREMENT,
    "常用金额" DOUBLE,
    "金额点击数" TEXT COLLATE NOCASE
);

CREATE TABLE home_phones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    myphone VARCHAR(50) COLLATE NOCASE,
    myname VARCHAR(50) COLLATE NOCASE
);

INSERT INTO home_zbname (id) VALUES (1);
INSERT INTO home_texts (id) VALUES (1);
