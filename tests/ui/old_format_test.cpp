// Old-format ledgers and diaries as a user meets them: at start, in the
// catalogue and in the diary, asked, migrated and summed up.
#include <sys/stat.h>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

#include "family/diary.h"
#include "ledger/ui/catalogue_window.h"
#include "migration/jet_file.h"
#include "migration/old_files.h"
#include "platform/files.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// Each slot builds its own StartedProgram and scripts its dialog answers before the step that
// asks. It then checks what the user was told, whether the ledger is open, and the files left on
// disk.
class OldFormatTest : public QObject {
    Q_OBJECT

    // The program with the old ledger put where its start ledger is.
    static void putOldLedger(StartedProgram& program, const std::string& fileName) {
        // The running ledger is closed before its file is replaced with the old-format fixture, so
        // the next start() opens the replaced bytes.
        program.state.ledger.close();
        testing::writeBytes(program.state.ledgerFolder() + fileName,
                            testing::readBytes(testing::oldFile("family-ledger.mdb")));
    }
    // Only shown messages are searched, not questions. This returns true on the first one whose
    // text contains part as a substring.
    static bool told(StartedProgram& program, const QString& part) {
        for (const auto& message : program.dialogs.messages()) {
            if (message.text.contains(part)) return true;
        }
        return false;
    }

  private slots:
    void theStartLedgerOfTheOldFormatIsMigratedAfterTheQuestionAndItsPassword() {
        StartedProgram program;
        putOldLedger(program, "baby.mdb");
        // The list-mode setting is written before start() so the started program reads it. With
        // it, the list below holds every migrated record.
        QVERIFY(program.state.settings().writeSetting(setting::kListMode, "2").isOk());
        // Answers are consumed in order: yes to the migration question, then the password. They
        // are set before start() because the question comes during startup.
        program.dialogs.yesNoAnswers = {true};
        program.dialogs.textAnswers = {QStringLiteral("ABC123")};  // asked once
        program.start();

        const auto questions = program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo);
        QVERIFY(!questions.empty());
        QVERIFY(questions.front().text.startsWith(
            QStringLiteral("此帐本是旧格式, 是否转换为新格式? 原文件将保存在 Bak 文件夹中。")));
        // The migration summary gives the record count and the expense total before and after, and
        // the two totals must match.
        QVERIFY(told(program, QStringLiteral("记录: 296 条")));
        QVERIFY(told(program, QStringLiteral("支出合计: 转换前 36680.39, 转换后 36680.39")));
        // No dialog asked for an answer beyond the scripted ones, so the password was asked
        // exactly once and the yes/no question once.
        QCOMPARE(program.dialogs.unanswered, 0);
        QVERIFY(program.state.ledger.isOpen());
        // The ledger now open sits at the same path but is no longer in the old format, so it was
        // converted in place.
        QVERIFY(!isOldFormatFile(program.state.ledger.path()));
        // The list holds all 296 migrated records plus two further rows.
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 296 + 2);
        // The original is kept in the Bak folder under the ledger's name with the old-format
        // suffix.
        QVERIFY(std::filesystem::exists(program.state.dataFolder + "/Bak/baby 旧格式原件.mdb"));
    }

    void aWrongPasswordMigratesNothing() {
        StartedProgram program;
        putOldLedger(program, "baby.mdb");
        // The bytes are captured before start() to prove afterwards that a refused password leaves
        // the file untouched.
        const std::string before = testing::readBytes(program.state.ledgerFolder() + "baby.mdb");
        program.dialogs.yesNoAnswers = {true};
        program.dialogs.textAnswers = {QStringLiteral("wrong")};
        program.start();
        QVERIFY(told(program, QStringLiteral("对不起,密码错误")));
        QVERIFY(told(program, QStringLiteral("此帐本是旧格式, 没有转换为新格式, 所以没有打开")));
        QCOMPARE(testing::readBytes(program.state.ledgerFolder() + "baby.mdb"), before);
        QVERIFY(!program.state.ledger.isOpen());
    }

    void theCatalogueListsAnOldLedgerAndMigratesItWhenChosen() {
        StartedProgram program;
        program.start();
        // The old ledger is written after start() so that startup never meets it and only the
        // catalogue does.
        testing::writeBytes(program.state.ledgerFolder() + "grandma.mdb",
                            testing::readBytes(testing::oldFile("family-ledger.mdb")));
        program.trigger("catalogueAction");
        auto* catalogue = program.window->findChild<CatalogueWindow*>();
        QVERIFY(catalogue);
        auto* list = catalogue->findChild<QTreeWidget*>("ledgerList");
        QTreeWidgetItem* old = nullptr;
        // The row is found by its file name in column 1. If two rows matched, the last would win.
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(1) == QStringLiteral("grandma.mdb")) {
                old = list->topLevelItem(row);
            }
        }
        QVERIFY(old);
        // Column 2 marks the row as an old-format ledger. Editing such a row is refused until it
        // is migrated.
        QVERIFY(old->text(2).startsWith(QStringLiteral("旧格式帐本")));
        list->setCurrentItem(old);
        QVERIFY(!catalogue->findChild<QPushButton*>("editButton")->isEnabled());
        program.dialogs.yesNoAnswers = {true};
        program.dialogs.textAnswers = {QStringLiteral("abc123")};  // asked once
        // Switching to the old ledger asks the migration question and then the password, as at
        // startup.
        catalogue->findChild<QPushButton*>("switchButton")->click();
        QVERIFY(told(program, QStringLiteral("记录: 296 条")));
        // The ledger opened is the same file name in the ledger folder, now migrated.
        QCOMPARE(program.state.ledger.path(), program.state.ledgerFolder() + "grandma.mdb");
        QCOMPARE(program.dialogs.unanswered, 0);  // the password was asked once
        // QTRY waits for the list to fill. Without the list-mode setting of the first test it
        // holds 100 rows plus the two further rows, not all 296.
        QTRY_COMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 100 + 2);
    }

    void theCatalogueListsADamagedOldLedgerWithItsReason() {
        StartedProgram program;
        program.start();
        // The family ledger cut to 12 of its 83 pages.
        testing::writeBytes(
            program.state.ledgerFolder() + "cut.mdb",
            testing::readBytes(testing::oldFile("family-ledger.mdb")).substr(0, 12 * 4096));
        // The catalogue is opened only after the cut file exists, so it reads the damaged file
        // while listing it.
        program.trigger("catalogueAction");
        auto* catalogue = program.window->findChild<CatalogueWindow*>();
        QVERIFY(catalogue);
        auto* list = catalogue->findChild<QTreeWidget*>("ledgerList");
        QTreeWidgetItem* cut = nullptr;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(1) == QStringLiteral("cut.mdb")) {
                cut = list->topLevelItem(row);
            }
        }
        QVERIFY(cut);
        // Column 4 holds the reason a file cannot be opened. That column is shown because at least
        // one row has a reason.
        const QString reason = cut->text(4);
        QVERIFY2(reason.contains(QStringLiteral("cut.mdb 已损坏")), qPrintable(reason));
        QVERIFY(!list->isColumnHidden(4));
        list->setCurrentItem(cut);
        QVERIFY(!catalogue->findChild<QPushButton*>("editButton")->isEnabled());
        QVERIFY(!catalogue->findChild<QPushButton*>("deleteButton")->isEnabled());
        // Switching to the damaged ledger repeats its reason and asks nothing, and the ledger
        // already open stays baby.mdb.
        catalogue->findChild<QPushButton*>("switchButton")->click();
        QVERIFY(told(program, reason));
        QCOMPARE(program.dialogs.unanswered, 0);  // nothing asked about migrating it
        QCOMPARE(program.state.ledger.fileName(), std::string("baby.mdb"));
    }

    void aFifoWhereTheStartLedgerOrTheDiaryIsRefusedWithoutWaiting() {
        StartedProgram program;
        program.state.ledger.close();
        const std::string ledger = program.state.ledgerFolder() + "baby.mdb";
        QVERIFY(std::filesystem::remove(ledger));
        // mkfifo returns 0 on success. Opening a FIFO for reading blocks until a writer comes, so
        // the test only finishes if the program refuses the path as not a regular file before
        // reading it.
        QCOMPARE(::mkfifo(ledger.c_str(), 0600), 0);
        program.start();
        QVERIFY(told(program, QStringLiteral("baby.mdb 不是普通文件")));
        QVERIFY(!program.state.ledger.isOpen());

        // A separate program starts normally, so the diary check is not affected by the refused
        // ledger above.
        StartedProgram second;
        second.start();
        const std::string diary = second.state.dataFolder + "/" + kDiaryFileName;
        // The result is not checked, since the diary file may not exist yet.
        std::filesystem::remove(diary);
        QCOMPARE(::mkfifo(diary.c_str(), 0600), 0);
        second.trigger("diaryAction");
        QVERIFY(told(second, QStringLiteral("BabyDiary.mdb 不是普通文件")));
    }

    void anOldLedgerChosenAnywhereIsImportedAndItsOriginalStays() {
        StartedProgram program;
        program.start();
        // The chosen file lies outside the ledger folder, so the import must copy it in rather
        // than convert it in place.
        const std::string chosen = program.folder.file("elsewhere/family.mdb");
        QVERIFY(makeFolders(program.folder.file("elsewhere/")).isOk());
        testing::writeBytes(chosen, testing::readBytes(testing::oldFile("family-ledger.mdb")));
        const std::string before = testing::readBytes(chosen);
        // The scripted answers cover the file chosen, its password, and yes to opening the
        // imported ledger now.
        program.dialogs.fileAnswers = {QString::fromStdString(chosen)};
        program.dialogs.textAnswers = {QStringLiteral("abc123")};  // asked once
        program.dialogs.yesNoAnswers = {true};                     // open it now
        program.trigger("importOldLedgerAction");
        QVERIFY(told(program, QStringLiteral("记录: 296 条")));
        QVERIFY(told(program, QStringLiteral("原文件仍在原来的位置")));
        QCOMPARE(testing::readBytes(chosen), before);
        QCOMPARE(program.state.ledger.path(), program.state.ledgerFolder() + "family.mdb");
        QVERIFY(program.state.ledger.isOpen());

        // The same file again makes no second ledger.
        const std::string imported =
            testing::readBytes(program.state.ledgerFolder() + "family.mdb");
        // The second import scripts a file and a password but no yes/no answer. The duplicate name
        // is reported before any opening question.
        program.dialogs.fileAnswers = {QString::fromStdString(chosen)};
        program.dialogs.textAnswers = {QStringLiteral("abc123")};
        program.trigger("importOldLedgerAction");
        QVERIFY(told(program, QStringLiteral("帐本目录中已有同名的帐本")));
        // The earlier import is left as it was, byte for byte.
        QCOMPARE(testing::readBytes(program.state.ledgerFolder() + "family.mdb"), imported);
        QStringList ledgers;
        // Only .mdb files are counted. Exactly the start ledger and the one import must be
        // present.
        for (const auto& file : std::filesystem::directory_iterator(program.state.ledgerFolder())) {
            if (file.path().extension() == ".mdb") {
                ledgers << QString::fromStdString(file.path().filename().string());
            }
        }
        ledgers.sort();
        QCOMPARE(ledgers, (QStringList{QStringLiteral("baby.mdb"), QStringLiteral("family.mdb")}));
    }

    void anOldDiaryIsMigratedWhenItOpens() {
        StartedProgram program;
        program.start();
        const std::string diary = program.state.dataFolder + "/" + kDiaryFileName;
        // The old diary is written after start() and is migrated when the diary action opens it,
        // with no question or password scripted.
        testing::writeBytes(diary, testing::readBytes(testing::oldFile("BabyDiary.mdb")));
        program.trigger("diaryAction");
        QVERIFY(told(program, QStringLiteral("日记: 50 篇")));
        QVERIFY(!isOldFormatFile(diary));
        QVERIFY(program.window->findChild<QWidget*>("diaryWindow"));
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::OldFormatTest)
#include "old_format_test.moc"
