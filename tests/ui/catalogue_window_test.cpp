/*
 * Tests the ledger catalogue window and its editor through a started main window. Each test opens
 * the catalogue through its action, then clicks, types and selects as a user would. Answers to
 * dialogs come from ScriptedDialogs queues, which must be filled before the click that asks.
 * Results are checked on the list rows, the files in the ledger folder, the main window's title
 * and the recorded messages.
 */
#include "ledger/ui/catalogue_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "app/program_state.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "ledger/ledger_access.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/ui/ledger_editor_window.h"
#include "platform/files.h"
#include "support/started_program.h"

namespace pennywren {

using testing::ScriptedDialogs;

// A started main window on a fresh data root, with helpers that drive the
// catalogue and the ledger editor the way a user would.
class CatalogueWindowTest : public QObject {
    Q_OBJECT

  private:
    // Starts the main window in the constructor, so each test begins with the default ledger open.
    struct Program : testing::StartedProgram {
        Program() { start(); }
        // The catalogue is looked up as a child of the main window, so this is null if the action
        // made none.
        CatalogueWindow* openCatalogue() {
            trigger("catalogueAction");
            return window->findChild<CatalogueWindow*>();
        }
        std::string ledgerPath(const std::string& fileName) const {
            return state.ledgerFolder() + fileName;
        }
    };

    static QPushButton* button(QWidget* window, const char* name) {
        return window->findChild<QPushButton*>(name);
    }
    static QLineEdit* edit(QWidget* window, const char* name) {
        return window->findChild<QLineEdit*>(name);
    }
    static LedgerEditorWindow* openEditor(CatalogueWindow* catalogue) {
        button(catalogue, "createButton")->click();
        return catalogue->findChild<LedgerEditorWindow*>();
    }
    // Creates a ledger through the editor; returns whether the editor closed.
    static bool createLedger(CatalogueWindow* catalogue, const QString& name, const QString& file,
                             const QString& password = {}) {
        LedgerEditorWindow* editor = openEditor(catalogue);
        if (!editor) return false;
        edit(editor, "nameEdit")->setText(name);
        edit(editor, "fileEdit")->setText(file);
        edit(editor, "passwordEdit")->setText(password);
        edit(editor, "passwordAgainEdit")->setText(password);
        // Both password boxes get the same text, so a mismatch never blocks this save.
        button(editor, "okButton")->click();
        // A refused save keeps the editor visible, which is how the caller tells.
        const bool closed = !editor->isVisible();
        // Flushes deferred deletions, so a closed editor cannot be found by a later findChild in
        // place of a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    // Column 0 holds the name, 1 the file name and 2 whether the ledger is encrypted, as the
    // checks below rely on.
    static QStringList rowTexts(CatalogueWindow* catalogue, int column) {
        QStringList texts;
        auto* list = catalogue->findChild<QTreeWidget*>("ledgerList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    static void select(CatalogueWindow* catalogue, const QString& ledgerName) {
        auto* list = catalogue->findChild<QTreeWidget*>("ledgerList");
        // QVERIFY returns only from this helper, so the calling test carries on after a failed
        // lookup.
        const auto found = list->findItems(ledgerName, Qt::MatchExactly, 0);
        QVERIFY(!found.isEmpty());
        list->setCurrentItem(found.front());
    }

  private slots:
    void aFirstStartListsTheDefaultLedgerAndCreatesTheOfferedOne() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(catalogue);
        QCOMPARE(catalogue->windowTitle(), QStringLiteral("请选择帐本 (软件目录\\Data\\)"));
        // Accepts a catalogue that is modal either through exec or through its modality setting.
        QVERIFY(catalogue->isModal() || catalogue->windowModality() != Qt::NonModal);
        // Without a name yet, the default ledger is listed under its file name.
        QCOMPARE(rowTexts(catalogue, 0), QStringList{QStringLiteral("baby.mdb")});
        QCOMPARE(catalogue->selectedPath(), QString::fromStdString(program.ledgerPath("baby.mdb")));
        QVERIFY(button(catalogue, "switchButton")->isEnabled());
        // Clearing the selection is what must disable the three buttons that act on one ledger.
        catalogue->findChild<QTreeWidget*>("ledgerList")->clearSelection();
        QVERIFY(!button(catalogue, "switchButton")->isEnabled());
        QVERIFY(!button(catalogue, "editButton")->isEnabled());
        QVERIFY(!button(catalogue, "deleteButton")->isEnabled());

        LedgerEditorWindow* editor = openEditor(catalogue);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("新建帐本"));
        QCOMPARE(edit(editor, "nameEdit")->text(), QStringLiteral("收支帐目1"));
        QCOMPARE(edit(editor, "fileEdit")->text(), QStringLiteral("收支帐目1.mdb"));
        // Pressing OK on the offered defaults creates the ledger under those names.
        button(editor, "okButton")->click();
        QVERIFY(!editor->isVisible());

        QVERIFY(fileExists(program.ledgerPath("收支帐目1.mdb")));
        // The new ledger shows its name in column 0 and its file name with .mdb in column 1; the
        // default ledger shows its file name in both.
        QCOMPARE(rowTexts(catalogue, 0), (QStringList{"baby.mdb", "收支帐目1"}));
        QCOMPARE(rowTexts(catalogue, 1), (QStringList{"baby.mdb", "收支帐目1.mdb"}));
        QCOMPARE(rowTexts(catalogue, 2), (QStringList{"未加密", "未加密"}));
        // Creating a ledger with the defaults must not have shown any message or question.
        QVERIFY(program.dialogs.shown.empty());
    }

    void aPasswordedLedgerOpensOnlyWithItsPassword() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("大宝"), QStringLiteral("dabao"),
                             QStringLiteral("Abc")));
        QCOMPARE(rowTexts(catalogue, 2), (QStringList{"未加密", "已加密"}));
        const std::string path = program.ledgerPath("dabao.mdb");
        // rfind at position 0 tests for a prefix: the stored password must be an Argon2id hash
        // string, not the typed text.
        QVERIFY(readLedgerProfile(path)->password.rfind("$argon2id$", 0) == 0);

        const QString before = program.window->windowTitle();
        select(catalogue, QStringLiteral("大宝"));
        // The answer is queued before the click because the switch asks for the password at once.
        program.dialogs.textAnswers = {QStringLiteral("wrong")};
        button(catalogue, "switchButton")->click();
        const auto asked = program.dialogs.questions(ScriptedDialogs::Kind::Text);
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].caption, QStringLiteral("请输入帐本[大宝]的授权密码"));
        QCOMPARE(program.dialogs.messages().back().text, QString::fromUtf8(kWrongLedgerPassword));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("认证结果"));
        // A wrong password changes nothing: same title, catalogue still open, and the previous
        // ledger still answers queries.
        QCOMPARE(program.window->windowTitle(), before);
        QVERIFY(catalogue->isVisible());
        QVERIFY(program.state.ledger.cursor().query("SELECT count(*) FROM home_sz").isOk());

        // The test expects the lower-case "abc" to open a ledger whose password was set as "Abc".
        program.dialogs.textAnswers = {QStringLiteral("abc")};
        button(catalogue, "switchButton")->click();
        QVERIFY(!catalogue->isVisible());
        QCOMPARE(program.window->windowTitle(),
                 QString::fromStdString("Pennywren v6.0 - " + path + " - [大宝]"));
        QCOMPARE(program.state.settings().readSetting(setting::kLedgerFile),
                 std::string("dabao.mdb"));
        QCOMPARE(program.dialogs.unanswered, 0);
    }

    void theNextStartOpensTheChosenLedger() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("二宝"), QStringLiteral("erbao")));
        select(catalogue, QStringLiteral("二宝"));
        button(catalogue, "switchButton")->click();

        // A second ProgramState on the same environment plays the next start; openStartLedger must
        // pick the file the switch saved in the settings.
        ProgramState next;
        QVERIFY(prepareDataFolders(next, program.environment()).isOk());
        QVERIFY(openStartLedger(next).opened.isOk());
        QCOMPARE(next.ledger.path(), program.ledgerPath("erbao.mdb"));
    }

    void aSwitchThatLeavesNoLedgerOpenSaysSoInTheCaption() {
        Program program;
        // The entry and the refresh give the list a row, so the empty list below shows the failed
        // switch cleared it.
        program.addEntry({2010, 3, 1, 9, 0, 0}, 5, 0);
        program.trigger("refreshAction");
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("二宝"), QStringLiteral("erbao")));
        for (const char* file : {"erbao.mdb", "baby.mdb"}) {  // one byte too many: damaged
            const std::string path = program.ledgerPath(file);
            testing::writeBytes(path, testing::readBytes(path) + "x");
        }
        select(catalogue, QStringLiteral("二宝"));
        // With baby.mdb damaged too, the switch cannot leave the default ledger in use; the
        // failure message must name the chosen file's path.
        button(catalogue, "switchButton")->click();
        QVERIFY(program.dialogs.messages().back().text.contains(
            QString::fromStdString(program.ledgerPath("erbao.mdb"))));
        // Closing the catalogue without a choice must then show the closed state: the title
        // suffix, an empty entry list and a disabled add button.
        catalogue->reject();
        QVERIFY(program.window->windowTitle().endsWith(QStringLiteral("(未打开)")));
        QCOMPARE(program.find<QTableView>("entryList")->model()->rowCount(), 0);
        QVERIFY(!program.find<QPushButton>("addButton")->isEnabled());
    }

    void deletingRefusesTheLedgerInUseAndRemovesAnother() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("大宝"), QStringLiteral("a")));
        QVERIFY(createLedger(catalogue, QStringLiteral("二宝"), QStringLiteral("b")));
        select(catalogue, QStringLiteral("大宝"));
        button(catalogue, "switchButton")->click();

        catalogue = program.openCatalogue();
        // Reopened, the catalogue preselects the ledger in use, a.mdb, which delete refuses with
        // an error message.
        QCOMPARE(catalogue->selectedPath(), QString::fromStdString(program.ledgerPath("a.mdb")));
        button(catalogue, "deleteButton")->click();
        QCOMPARE(program.dialogs.messages().back().text,
                 QStringLiteral("使用中的帐本无法使用!请切换到其他帐本后再删除此帐本"));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("操作错误"));

        select(catalogue, QStringLiteral("二宝"));
        // The queued yes confirms the deletion question that the next click asks.
        program.dialogs.yesNoAnswers = {true};
        button(catalogue, "deleteButton")->click();
        QVERIFY(!fileExists(program.ledgerPath("b.mdb")));
        // Only the deleted ledger drops out of the list; the other two stay.
        QCOMPARE(rowTexts(catalogue, 0), (QStringList{"大宝", "baby.mdb"}));
    }

    void typedFileNamesStayInTheDataFolder() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("x"), QStringLiteral("x")));
        QVERIFY(fileExists(program.ledgerPath("x.mdb")));

        // A step to the parent and a subfolder are both refused with a message while the editor
        // stays open; reject and the flush clear it before the next try.
        for (const QString& unsafe : {QStringLiteral("../y"), QStringLiteral("a/b")}) {
            LedgerEditorWindow* editor = openEditor(catalogue);
            edit(editor, "nameEdit")->setText(QStringLiteral("y"));
            edit(editor, "fileEdit")->setText(unsafe);
            button(editor, "okButton")->click();
            QVERIFY(editor->isVisible());
            QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("提示"));
            editor->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Neither refused name left a file behind, neither y.mdb in the data folder nor a in the
        // ledger folder.
        QVERIFY(!fileExists(program.state.dataFolder + "/y.mdb"));
        QVERIFY(!fileExists(program.ledgerPath("a")));

        // A name that exists keeps the editor open with the focus on the file name.
        LedgerEditorWindow* editor = openEditor(catalogue);
        edit(editor, "nameEdit")->setText(QStringLiteral("again"));
        // The file name x maps to the existing x.mdb, so the save is refused with a message naming
        // its full path.
        edit(editor, "fileEdit")->setText(QStringLiteral("x"));
        button(editor, "okButton")->click();
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("请改个数据库名称"));
        QCOMPARE(program.dialogs.messages().back().text,
                 QString::fromStdString(program.ledgerPath("x.mdb") + "已经存在,"));
    }

    void editingNeverShowsTheStoredPassword() {
        Program program;
        CatalogueWindow* catalogue = program.openCatalogue();
        QVERIFY(createLedger(catalogue, QStringLiteral("大宝"), QStringLiteral("a"),
                             QStringLiteral("Abc")));
        select(catalogue, QStringLiteral("大宝"));
        // Editing an encrypted ledger first asks for its password; the test expects "ABC" to be
        // accepted for one set as "Abc".
        program.dialogs.textAnswers = {QStringLiteral("ABC")};
        button(catalogue, "editButton")->click();
        auto* editor = catalogue->findChild<LedgerEditorWindow*>();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("编辑帐本"));
        QCOMPARE(edit(editor, "nameEdit")->text(), QStringLiteral("大宝"));
        QCOMPARE(edit(editor, "fileEdit")->text(), QStringLiteral("a.mdb"));
        // While editing, the file name cannot be changed and both password boxes start empty and
        // masked.
        QVERIFY(!edit(editor, "fileEdit")->isEnabled());
        QVERIFY(edit(editor, "passwordEdit")->text().isEmpty());
        QCOMPARE(edit(editor, "passwordEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(editor, "passwordAgainEdit")->echoMode(), QLineEdit::Password);

        // Typed differently the second time: nothing saved, the second box to mend.
        edit(editor, "passwordEdit")->setText(QStringLiteral("neu"));
        edit(editor, "passwordAgainEdit")->setText(QStringLiteral("nue"));
        button(editor, "okButton")->click();
        QCOMPARE(program.dialogs.messages().back().text, QString::fromUtf8(kPasswordsDiffer));
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->focusWidget(), edit(editor, "passwordAgainEdit"));

        edit(editor, "nameEdit")->setText(QStringLiteral("大宝宝"));
        // Ticking the clear box disables the second box, so the next save renames the ledger and
        // drops its encryption with no new password.
        editor->findChild<QCheckBox*>("clearPassword")->setChecked(true);
        QVERIFY(!edit(editor, "passwordAgainEdit")->isEnabled());
        button(editor, "okButton")->click();
        QCOMPARE(rowTexts(catalogue, 0), (QStringList{"大宝宝", "baby.mdb"}));
        QCOMPARE(rowTexts(catalogue, 2), (QStringList{"未加密", "未加密"}));
    }
};

}  // namespace pennywren

// QTEST_MAIN supplies main, creating the application object the widgets need and running each
// private slot as a test.
QTEST_MAIN(pennywren::CatalogueWindowTest)
#include "catalogue_window_test.moc"
