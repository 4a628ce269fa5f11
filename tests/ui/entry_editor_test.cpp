/*
 * Drives the entry editor and its helper windows (keypad, names editor, tag picker and description
 * menu) through the main window of a StartedProgram. Each test checks what reached the home_sz
 * table, the learned frequency lists and the entry list. Editors are opened either for adding,
 * through addButton, or for changing, by selecting a list row and firing editAction. Because
 * editors have no owner, they are found as the visible top-level EntryEditorWindow, and cleanup
 * deletes them after every test. The scripted dialogs take answers before an action and record the
 * messages and questions it caused. Entries are read back with raw SQL on the ledger cursor and
 * entryAt.
 */
#include "entries/ui/entry_editor_window.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "entries/frequency_learning.h"
#include "entries/ui/keypad_window.h"
#include "entries/ui/names_editor_window.h"
#include "entries/ui/tag_picker_window.h"
#include "ledger/ledger_catalogue.h"
#include "ledger/templates.h"
#include "ledger/ui/catalogue_window.h"
#include "ledger/ui/date_box.h"
#include "platform/ui/combo_names.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

// The entry editor and its helper windows, driven from the main window.
class EntryEditorTest : public QObject {
    Q_OBJECT

  private:
    // Only a visible window of type T counts. A closed or hidden editor therefore reads as null,
    // which is how the tests check that a save closed the window.
    template <typename T>
    static T* topLevel() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
        }
        return nullptr;
    }
    template <typename T>
    static T* child(QWidget* window, const char* name) {
        return window->findChild<T*>(name);
    }
    static EntryEditorWindow* openAdding(StartedProgram& program) {
        // Clicking the button opens the editor without waiting, so the new window can be found
        // straight away.
        program.find<QPushButton>("addButton")->click();
        return topLevel<EntryEditorWindow>();
    }
    // Selects a list row and opens the editor on it.
    static EntryEditorWindow* openChanging(StartedProgram& program, int row) {
        // Column 1 is used only to make a cell current. editAction acts on the current row,
        // whichever column holds it.
        auto* list = program.find<QTableView>("entryList");
        list->setCurrentIndex(list->model()->index(row, 1));
        program.trigger("editAction");
        return topLevel<EntryEditorWindow>();
    }
    static void fill(EntryEditorWindow* editor, const QString& amount, const QString& note = {},
                     const QString& person = {}) {
        // The empty defaults clear the description and the person, so a call with only an amount
        // leaves those two fields blank.
        child<QLineEdit>(editor, "amountEdit")->setText(amount);
        child<QPlainTextEdit>(editor, "noteEdit")->setPlainText(note);
        // setEditText changes the editable line of the chooser without picking a list item.
        child<QComboBox>(editor, "personBox")->setEditText(person);
    }
    static void ok(EntryEditorWindow* editor) { child<QPushButton>(editor, "okButton")->click(); }
    static void query(StartedProgram& program, const char* sql) {
        QVERIFY(program.state.ledger.cursor().query(sql).isOk());
    }
    static Entry lastEntry(StartedProgram& program) {
        // The highest id is the entry saved last. entryAt reads the row the cursor now stands on.
        query(program, "SELECT * FROM home_sz ORDER BY 我的编号 DESC LIMIT 1");
        return entryAt(program.state.ledger.cursor());
    }
    static int entryCount(StartedProgram& program) {
        // The count is given the alias n so that getInt can read it by name.
        query(program, "SELECT count(*) AS n FROM home_sz");
        return program.state.ledger.cursor().getInt("n");
    }
    static int listRows(StartedProgram& program) {
        return program.find<QTableView>("entryList")->model()->rowCount();
    }

  private slots:
    // As the program does before its first window.
    void initTestCase() { nameDropDownListsByTheirLabels(); }

    // Editors have no owner: they must not outlive the program state of their test.
    void cleanup() {
        // The editors are gathered as QPointers first, because deleting while walking
        // topLevelWidgets would change that list under the loop.
        QList<QPointer<QWidget>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<EntryEditorWindow*>(widget)) editors << widget;
        }
        for (const auto& editor : editors) delete editor.data();
        // Runs any pending deleteLater, so windows already scheduled for deletion are gone before
        // the next test builds its program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void addingSavesTheEntryAndRefreshesTheList() {
        // The program's clock is fixed, so a new entry's default date is exactly this moment.
        StartedProgram program({2010, 3, 10, 9, 4, 5});
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("添加记录"));
        QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "amountEdit"));
        QCOMPARE(child<QLabel>(editor, "amountLabel")->text(), QStringLiteral("支出金额"));
        // A new entry starts with the default person already filled in.
        QCOMPARE(child<QComboBox>(editor, "personBox")->currentText(), QStringLiteral("自己"));

        fill(editor, QStringLiteral("12.5"), QStringLiteral("it's 100% \"ok\""),
             QStringLiteral("妈妈"));
        // Return in the amount box saves and closes the editor.
        QTest::keyClick(child<QLineEdit>(editor, "amountEdit"), Qt::Key_Return);
        QVERIFY(!topLevel<EntryEditorWindow>());
        const Entry saved = lastEntry(program);
        QCOMPARE(saved.expense, 12.5);
        QCOMPARE(saved.income, 0.0);
        // The date was never touched, so the saved date is the program's clock.
        QCOMPARE(saved.dateText, std::string("2010/03/10 09:04:05"));
        QCOMPARE(saved.note, std::string("it's 100% \"ok\""));
        // Three rows are the new entry, the empty row and the totals row. Column 5 of the list
        // shows the description.
        QCOMPARE(listRows(program), 3);
        auto* list = program.find<QTableView>("entryList");
        QCOMPARE(list->model()->index(0, 5).data().toString(), QStringLiteral("it's 100% \"ok\""));

        // Changed again and learned: the text comes back unchanged everywhere.
        editor = openChanging(program, 0);
        QCOMPARE(child<QPlainTextEdit>(editor, "noteEdit")->toPlainText(),
                 QStringLiteral("it's 100% \"ok\""));
        // Saving again without a change still rewrites the entry and learns the description once
        // more. The learned list must hold that text unchanged, exactly once.
        ok(editor);
        QCOMPARE(lastEntry(program).note, std::string("it's 100% \"ok\""));
        const auto learned =
            frequentDescriptions(program.state.ledger.frequencyCursor(), EntryKind::Expense, 5);
        QCOMPARE(learned.value(), (std::vector<std::string>{"it's 100% \"ok\""}));
    }

    void amountsThatAreNoNumbersAreRefused() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        // An empty amount is refused with a message of its own, under its own caption, and nothing
        // is saved.
        fill(editor, QString(), QStringLiteral("x"));
        ok(editor);
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("金额不能为空"));
        QCOMPARE(program.dialogs.messages().back().caption, QStringLiteral("提示"));
        QVERIFY(editor->isVisible());
        QCOMPARE(entryCount(program), 0);

        // Text that is no number keeps the window open with what was typed.
        fill(editor, QStringLiteral("满月红包"), QStringLiteral("x"));
        ok(editor);
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("支出金额必须是数字"));
        QVERIFY(editor->isVisible());
        QCOMPARE(child<QLineEdit>(editor, "amountEdit")->text(), QStringLiteral("满月红包"));
        QCOMPARE(entryCount(program), 0);

        // Full-width digits are read as ordinary digits, so this saves 12.
        fill(editor, QStringLiteral("１２"));
        ok(editor);
        QCOMPARE(lastEntry(program).expense, 12.0);
    }

    void changingRewritesEveryColumnAndLearnsAgain() {
        StartedProgram program;
        // Seven income entries on March 1 to 7 are set up. Row 6 of the list is the seventh one,
        // whose id is 7.
        for (int i = 1; i <= 7; ++i) program.addEntry({2010, 3, i, 8, 0, 0}, 0, i, "旧");
        program.start();
        EntryEditorWindow* editor = openChanging(program, 6);
        QCOMPARE(editor->windowTitle(), QStringLiteral("修改记录"));
        QCOMPARE(editor->target().entryId, 7);
        // An entry with only income opens as income, and the labels and the person follow that
        // kind.
        QVERIFY(child<QRadioButton>(editor, "incomeRadio")->isChecked());
        QCOMPARE(child<QLabel>(editor, "personLabel")->text(), QStringLiteral("收入人员"));
        QCOMPARE(child<QComboBox>(editor, "personBox")->currentText(), QStringLiteral("妈妈"));

        // The toggle action of assistive technology works as a click.
        QAccessible::queryAccessibleInterface(child<QRadioButton>(editor, "expenseRadio"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(child<QRadioButton>(editor, "expenseRadio")->isChecked());
        QCOMPARE(child<QLabel>(editor, "noteLabel")->text(), QStringLiteral("支出说明"));
        child<DateBox>(editor, "dateEdit")->setDateTime({2010, 1, 5, 14, 3, 9});
        fill(editor, QStringLiteral("12.5"), QStringLiteral("买菜"), QStringLiteral("自己"));
        ok(editor);

        QVERIFY(
            program.state.ledger.cursor().query("SELECT * FROM home_sz WHERE 我的编号 = 7").isOk());
        const Entry changed = entryAt(program.state.ledger.cursor());
        // Every column is rewritten. The year, month and day keys come from the new date (2010,
        // 2010/01, 2010/01/05), and the time column holds that day at midnight in dash form.
        QCOMPARE(changed.dateText, std::string("2010/01/05 14:03:09"));
        QCOMPARE(changed.expense, 12.5);
        QCOMPARE(changed.income, 0.0);
        QCOMPARE(changed.note, std::string("买菜"));
        QCOMPARE(changed.person, std::string("自己"));
        QCOMPARE(changed.yearKey, std::string("2010"));
        QCOMPARE(changed.monthKey, std::string("2010/01"));
        QCOMPARE(changed.dayKey, std::string("2010/01/05"));
        QCOMPARE(program.state.ledger.cursor().getText("我的时间"),
                 std::string("2010-01-05 00:00:00"));
        // The person saved last is learned and listed first.
        QCOMPARE(listPersonNames(program.state.ledger.frequencyCursor()).value().front(),
                 std::string("自己"));
    }

    void anEmptyPersonIsSavedAndCountedAsUnknown() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        fill(editor, QStringLiteral("3"), QString(), QString());
        ok(editor);
        // An empty person is saved as the unknown name and learned under that same name.
        QCOMPARE(lastEntry(program).person, std::string("未知"));
        QCOMPARE(listPersonNames(program.state.ledger.frequencyCursor()).value(),
                 (std::vector<std::string>{"未知"}));
    }

    void anEntryWithBothAmountsZeroOpensAsIncome() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 8, 0, 0}, 0, 0);
        program.start();
        EntryEditorWindow* editor = openChanging(program, 0);
        // With both amounts zero, the editor opens as income and shows the amount as 0.
        QVERIFY(child<QRadioButton>(editor, "incomeRadio")->isChecked());
        QCOMPARE(child<QLineEdit>(editor, "amountEdit")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLabel>(editor, "amountLabel")->text(), QStringLiteral("收入金额"));
    }

    void aGoneEntryIsReportedAndNoEditorOpens() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 8, 0, 0}, 1, 0);
        program.start();
        // The row is on screen (painted, so read) when the Entry goes behind the list's back.
        QCOMPARE(program.find<QTableView>("entryList")->model()->index(0, 4).data().toString(),
                 QStringLiteral("妈妈"));
        QVERIFY(program.state.ledger.cursor().query("DELETE FROM home_sz").isOk());
        // The list still shows the row, but editing it must report that the entry is gone and open
        // no editor.
        QVERIFY(!openChanging(program, 0));
        QVERIFY(!program.dialogs.messages().empty());
        QVERIFY(program.dialogs.messages().back().text.contains(QStringLiteral("不存在")));
    }

    void aRefusedSaveKeepsEverythingTyped() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        fill(editor, QStringLiteral("8"), QStringLiteral("奶粉"), QStringLiteral("爸爸"));
        // Closing the ledger makes the save fail.
        program.state.ledger.close();
        ok(editor);
        // A failed save keeps the window open, and every field still holds what was typed.
        QVERIFY(editor->isVisible());
        QVERIFY(program.dialogs.messages().back().text.startsWith(QStringLiteral("记录没有保存")));
        QCOMPARE(child<QLineEdit>(editor, "amountEdit")->text(), QStringLiteral("8"));
        QCOMPARE(child<QPlainTextEdit>(editor, "noteEdit")->toPlainText(), QStringLiteral("奶粉"));
    }

    void aChangeMadeOnAnotherComputerIsShownToKeepTakeOrGoBack() {
        using Choice = Dialogs::VersionChoice;
        // Each choice gets a fresh program, so the questions and versions recorded by one round
        // cannot leak into the next.
        for (const Choice choice : {Choice::GoBack, Choice::Mine, Choice::Theirs}) {
            StartedProgram program;
            program.start();
            EntryEditorWindow* adding = openAdding(program);
            fill(adding, QStringLiteral("12"), QStringLiteral("奶粉"), QStringLiteral("妈妈"));
            ok(adding);
            EntryEditorWindow* editor = openChanging(program, 0);
            QVERIFY(editor);
            fill(editor, QStringLiteral("99"), QStringLiteral("我的"), QStringLiteral("妈妈"));
            // What a merge of the other computer's later change leaves.
            query(
                program,
                "UPDATE home_sz SET 我的支出 = 30, 我的备注 = '他的', 修改毫秒 = 修改毫秒 + 1000, "
                "修改电脑 = 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb'");
            program.dialogs.versionChoices = {choice};
            ok(editor);
            const auto asked = program.dialogs.questions(testing::ScriptedDialogs::Kind::Versions);
            // Saving asks exactly once and lists five rows of field values. Row 1 compares the
            // amounts and row 3 the descriptions.
            QCOMPARE(asked.size(), std::size_t{1});
            QVERIFY(asked[0].text.startsWith(QString::fromUtf8(kChangedElsewhere)));
            const auto& rows = program.dialogs.versionRows;
            QCOMPARE(rows.size(), std::size_t{5});
            QCOMPARE(rows[1].mine, QStringLiteral("99"));
            QCOMPARE(rows[1].theirs, QStringLiteral("30"));
            QCOMPARE(rows[3].theirs, QStringLiteral("他的"));
            switch (choice) {
                case Choice::GoBack:
                    // Nothing written, the typed values kept; having seen the other
                    // version, the next save writes.
                    QVERIFY(editor->isVisible());
                    QCOMPARE(lastEntry(program).note, std::string("他的"));
                    QCOMPARE(child<QLineEdit>(editor, "amountEdit")->text(), QStringLiteral("99"));
                    // The other version has now been seen, so this save writes without asking
                    // again, and the question count stays at one.
                    ok(editor);
                    QCOMPARE(
                        program.dialogs.questions(testing::ScriptedDialogs::Kind::Versions).size(),
                        std::size_t{1});
                    QCOMPARE(lastEntry(program).note, std::string("我的"));
                    break;
                case Choice::Mine:
                    // Keeping one's own version writes the typed values. Taking theirs leaves the
                    // stored entry as it is. Both choices close the editor.
                    QVERIFY(!editor->isVisible());
                    QCOMPARE(lastEntry(program).note, std::string("我的"));
                    QCOMPARE(lastEntry(program).expense, 99.0);
                    break;
                case Choice::Theirs:
                    QVERIFY(!editor->isVisible());
                    QCOMPARE(lastEntry(program).note, std::string("他的"));
                    QCOMPARE(lastEntry(program).expense, 30.0);
                    break;
            }
            // No round may end with a plain message.
            QVERIFY(program.dialogs.messages().empty());
        }
    }

    void keptOpenItAddsByKeyboardAndTheListFollowsEachSave() {
        StartedProgram program;
        // The keep-editor-open setting is stored before start, so the main window reads it when it
        // is built.
        QVERIFY(program.state.settings().writeSetting(setting::kKeepEditorOpen, "真").isOk());
        program.start();
        // The spy counts full model resets, which tells a full relisting apart from rows being
        // added one at a time.
        QSignalSpy refreshes(program.find<QTableView>("entryList")->model(),
                             &QAbstractItemModel::modelReset);
        EntryEditorWindow* editor = openAdding(program);
        auto* amount = child<QLineEdit>(editor, "amountEdit");
        for (int i = 1; i <= 10; ++i) {
            // After every save, focus goes back to the amount box.
            QCOMPARE(editor->focusWidget(), amount);
            QTest::keyClicks(amount, QString::number(i));
            // Tab goes to the keypad, the date and, with one Tab, the description.
            QTest::keyClick(amount, Qt::Key_Tab);
            QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "keypadButton"));
            QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
            QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "dateEdit"));
            QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
            QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "noteEdit"));
            QTest::keyClicks(editor->focusWidget(), QStringLiteral("milk"));
            // Return in the description saves the entry. The window stays open with the success
            // title and empty fields, ready for the next one.
            QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
            QCOMPARE(editor->windowTitle(), QStringLiteral("添加成功!"));
            QVERIFY(amount->text().isEmpty());
            QVERIFY(child<QPlainTextEdit>(editor, "noteEdit")->toPlainText().isEmpty());
            // After save i, the list holds i entries plus its two extra rows, for example 12 rows
            // after the tenth save.
            QCOMPARE(listRows(program), i + 2);  // the Entries, an empty row, the totals
        }
        QCOMPARE(entryCount(program), 10);
        QCOMPARE(lastEntry(program).note, std::string("milk"));
        QCOMPARE(lastEntry(program).expense, 10.0);
        // Listed anew only when the empty list got its first Entry; then row by row.
        QCOMPARE(refreshes.count(), 1);
        // Escape with nothing typed closes the editor with no question and no further relisting.
        QTest::keyClick(amount, Qt::Key_Escape);
        QVERIFY(!topLevel<EntryEditorWindow>());
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(listRows(program), 12);
    }

    void enterSavesFromEveryBoxAndCtrlEnterBreaksTheLine() {
        StartedProgram program;
        program.start();
        // Each pass opens a fresh editor, so after four saves the table holds four entries.
        for (const char* box : {"amountEdit", "dateEdit", "noteEdit", "personBox"}) {
            EntryEditorWindow* editor = openAdding(program);
            fill(editor, QStringLiteral("5"), QStringLiteral("奶粉"), QStringLiteral("爸爸"));
            QWidget* field = child<QWidget>(editor, box);
            field->setFocus();
            // For the editable person chooser, focus lands on its inner line edit, so the key is
            // sent to the widget that actually has focus.
            QWidget* focused = editor->focusWidget();  // an editable chooser's own line
            QTest::keyClick(focused, Qt::Key_Return);
            QVERIFY2(!topLevel<EntryEditorWindow>(), box);
            QCOMPARE(lastEntry(program).note, std::string("奶粉"));
        }
        QCOMPARE(entryCount(program), 4);

        EntryEditorWindow* editor = openAdding(program);
        fill(editor, QStringLiteral("5"));
        auto* note = child<QPlainTextEdit>(editor, "noteEdit");
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("milk"));
        // Ctrl+Return puts a line break into the description instead of saving, so the editor
        // stays open.
        QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(note, QStringLiteral("powder"));
        QVERIFY(topLevel<EntryEditorWindow>());
        // The keypad Enter key saves as Return does, and the description keeps its line break.
        QTest::keyClick(note, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(lastEntry(program).note, std::string("milk\npowder"));
    }

    void theDescriptionMenuOffersTheSeventeenMostUsed() {
        StartedProgram program;
        // Description d<i> is learned i times, so d20 is the most used and d1 the least.
        for (int i = 1; i <= 20; ++i) {
            for (int n = 0; n < i; ++n) {
                QVERIFY(learnFrequentInputs(program.state.ledger.frequencyCursor(),
                                            EntryKind::Expense, 1, "d" + std::to_string(i))
                            .isOk());
            }
        }
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        const QList<QAction*> items = editor->descriptionMenu()->actions();
        // The menu holds the more-tags item and a separator, then the 17 most used descriptions,
        // then two more items at the end. The 17 run from d20 at index 2 down to d4 at index 18.
        QCOMPARE(items.size(), 2 + 17 + 2);
        QCOMPARE(items[0]->text(), QStringLiteral("更多标签..."));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("d20"));
        QCOMPARE(items[18]->text(), QStringLiteral("d4"));
        // Choosing a learned description puts it into the description box.
        items[2]->trigger();
        QCOMPARE(child<QPlainTextEdit>(editor, "noteEdit")->toPlainText(), QStringLiteral("d20"));

        // The last item takes a learned description out of the menu.
        QMenu* forgetting = items.back()->menu();
        QVERIFY(forgetting);
        QCOMPARE(items.back()->text(), QStringLiteral("删除常用说明(&R)"));
        QCOMPARE(forgetting->actions().size(), 17);
        // Forgetting d20 moves every description up one place, so d3 now comes in.
        forgetting->actions()[0]->trigger();
        const QList<QAction*> after = editor->descriptionMenu()->actions();
        QCOMPARE(after[2]->text(), QStringLiteral("d19"));
        QCOMPARE(after[18]->text(), QStringLiteral("d3"));
        // Forgetting happens without any dialog.
        QVERIFY(program.dialogs.shown.empty());
    }

    void theTagPickerFillsTheDescription() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        // The first menu item opens the tag picker as a child of the editor. QTRY waits in case
        // the picker is opened later in the event loop.
        editor->descriptionMenu()->actions().front()->trigger();
        TagPickerWindow* picker = nullptr;
        QTRY_VERIFY((picker = editor->findChild<TagPickerWindow*>()) != nullptr);
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择标签"));
        auto* expenses = child<QTreeWidget>(picker, "expenseTags");
        QVERIFY(expenses->isVisibleTo(picker));
        // The expense tree shows 13 top-level groups, and the second child of the first group is
        // the one picked here.
        QCOMPARE(expenses->topLevelItemCount(), 13);
        QTreeWidgetItem* milk = expenses->topLevelItem(0)->child(1);
        QCOMPARE(milk->text(0), QStringLiteral("奶粉"));
        expenses->setCurrentItem(milk);
        // Return on the current item picks it: the description is filled in and the picker hides.
        QTest::keyClick(expenses, Qt::Key_Return);  // the keyboard picks, as a double click does
        QCOMPARE(child<QPlainTextEdit>(editor, "noteEdit")->toPlainText(), QStringLiteral("奶粉"));
        QVERIFY(!picker->isVisible());

        // After switching to income, a new picker shows only the income tree, with its 18 groups.
        child<QRadioButton>(editor, "incomeRadio")->click();
        auto* incomePicker = new TagPickerWindow(editor);
        QVERIFY(child<QTreeWidget>(incomePicker, "incomeTags")->isVisibleTo(incomePicker));
        QVERIFY(!child<QTreeWidget>(incomePicker, "expenseTags")->isVisibleTo(incomePicker));
        QCOMPARE(child<QTreeWidget>(incomePicker, "incomeTags")->topLevelItemCount(), 18);
        // To the right of the editor, at the top a dialog of its own would get.
        QDialog placed(editor);
        placed.resize(incomePicker->size());
        placed.show();
        incomePicker->show();
        QCOMPARE(incomePicker->x(), editor->x() + editor->width() + 10);
        QCOMPARE(incomePicker->y(), placed.y());
    }

    void aKeypadOpenedByTheScreensEdgeStaysOnTheScreen() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        const QRect room = editor->screen()->availableGeometry();
        // The keypad is asked for 5 pixels inside the bottom-right corner of the usable screen,
        // but its whole frame must still fit inside that area.
        auto* pad = new KeypadWindow(editor, room.right() - 5, room.bottom() - 5, QString());
        pad->show();
        QVERIFY(QTest::qWaitForWindowExposed(pad));
        QVERIFY(room.contains(pad->frameGeometry()));
        pad->close();
    }

    void theKeypadComposesTheAmount() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        auto* amount = child<QLineEdit>(editor, "amountEdit");
        // Sets the amount, then opens the keypad and returns the first KeypadWindow child of the
        // editor.
        const auto keypad = [&](const QString& start) {
            amount->setText(start);
            child<QToolButton>(editor, "keypadButton")->click();
            auto* window = editor->findChild<KeypadWindow*>();
            return window;
        };
        KeypadWindow* pad = keypad(QStringLiteral("12"));
        QCOMPARE(pad->windowTitle(), QStringLiteral("数字键盘"));
        // The keypad opens 10 pixels to the right of the mouse pointer, level with the top of the
        // editor's frame.
        QCOMPARE(pad->x(), QCursor::pos().x() + 10);
        QCOMPARE(pad->y(), editor->frameGeometry().top());
        QCOMPARE(child<QLabel>(pad, "keypadDisplay")->text(), QStringLiteral("12"));
        // The accessible name tells the amount typed so far.
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QLabel>(pad, "keypadDisplay"))
                     ->text(QAccessible::Name),
                 QStringLiteral("输入的金额 12"));
        child<QPushButton>(pad, "key5")->click();
        // The digit is added to the existing 12, giving 125. OK writes the result back and moves
        // focus to the description.
        child<QPushButton>(pad, "okKey")->click();
        QCOMPARE(amount->text(), QStringLiteral("125"));
        QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "noteEdit"));
        // Deletes the closed keypad, so the next findChild can only find the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        pad = keypad(QString());
        // With no amount, the display shows a placeholder instead of a number.
        QCOMPARE(child<QLabel>(pad, "keypadDisplay")->text(), QStringLiteral("未输入"));
        child<QPushButton>(pad, "pointKey")->click();
        child<QPushButton>(pad, "key5")->click();
        child<QPushButton>(pad, "okKey")->click();
        // A point pressed first is kept as typed, giving .5.
        QCOMPARE(amount->text(), QStringLiteral(".5"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        pad = keypad(QStringLiteral("7"));
        child<QPushButton>(pad, "clearKey")->click();
        // Clearing and confirming empties the amount, and saving is then refused as for any empty
        // amount.
        child<QPushButton>(pad, "okKey")->click();
        QVERIFY(amount->text().isEmpty());
        ok(editor);
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("金额不能为空"));
    }

    void theNamesEditorAddsCountsAndDeletesNames() {
        StartedProgram program;
        // One name is learned before start, so the list begins with one row.
        QVERIFY(learnPersonName(program.state.ledger.frequencyCursor(), "爸爸").isOk());
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        child<QToolButton>(editor, "namesButton")->click();
        auto* names = editor->findChild<NamesEditorWindow*>();
        QVERIFY(names);
        QCOMPARE(names->windowTitle(), QStringLiteral("编辑常用名字"));
        auto* list = child<QTreeWidget>(names, "namesList");
        auto* remove = child<QPushButton>(names, "deleteButton");
        // Delete stays disabled until a row is selected.
        QVERIFY(!remove->isEnabled());

        program.dialogs.textAnswers = {QStringLiteral("妈妈"), QStringLiteral("妈妈")};
        // The same name is added twice, but the list gains only one new row. That row comes first,
        // and its first column reads 1.
        child<QPushButton>(names, "addButton")->click();
        child<QPushButton>(names, "addButton")->click();
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::Text).back().caption,
                 QStringLiteral("请输入名字"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("妈妈"));
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("爸爸"));

        list->setCurrentItem(list->topLevelItem(0));
        QVERIFY(remove->isEnabled());
        // Deleting removes the selected name and leaves the one learned earlier.
        remove->click();
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("爸爸"));

        // Text typed into the person box is replaced when the names editor closes: the box then
        // holds the first remaining name.
        child<QComboBox>(editor, "personBox")->setEditText(QStringLiteral("typed"));
        child<QPushButton>(names, "closeButton")->click();
        QCOMPARE(child<QComboBox>(editor, "personBox")->currentText(), QStringLiteral("爸爸"));
    }

    void theEditorKeepsItsEntryWhateverTheListDoes() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 8, 0, 0}, 1, 0, "A");
        program.addEntry({2010, 3, 2, 8, 0, 0}, 2, 0, "B");
        program.start();
        auto* list = program.find<QTableView>("entryList");
        const auto entry = [&](int id) {
            query(program,
                  ("SELECT * FROM home_sz WHERE 我的编号 = " + std::to_string(id)).c_str());
            return entryAt(program.state.ledger.cursor());
        };

        // Another row clicked and the list listed again: saving still changes A only.
        EntryEditorWindow* editor = openChanging(program, 0);
        list->setCurrentIndex(list->model()->index(1, 1));
        program.trigger("refreshAction");
        list->setCurrentIndex(list->model()->index(1, 1));
        child<QLineEdit>(editor, "amountEdit")->setText(QStringLiteral("99"));
        ok(editor);
        QCOMPARE(entryCount(program), 2);
        QCOMPARE(entry(1).expense, 99.0);
        QCOMPARE(entry(1).note, std::string("A"));
        QCOMPARE(entry(2).expense, 2.0);
        QCOMPARE(entry(2).note, std::string("B"));
        // Entry B keeps its amount, description and date.
        QCOMPARE(entry(2).dateText, std::string("2010/03/02 08:00:00"));

        // A deleted meanwhile: saving says so, keeps the input and adds nothing.
        editor = openChanging(program, 0);
        child<QLineEdit>(editor, "amountEdit")->setText(QStringLiteral("7"));
        list->setCurrentIndex(list->model()->index(0, 1));
        // The answer is queued before the delete, because the delete asks for confirmation first.
        program.dialogs.yesNoAnswers = {true};
        program.trigger("deleteAction");
        // Saving reports that the entry is gone, keeps the typed amount and adds no entry. B is
        // still untouched.
        ok(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(program.dialogs.messages().back().text.contains(QStringLiteral("不存在")));
        QCOMPARE(child<QLineEdit>(editor, "amountEdit")->text(), QStringLiteral("7"));
        QCOMPARE(entryCount(program), 1);
        QCOMPARE(entry(2).expense, 2.0);
    }

    void anEditorOpenAcrossALedgerSwitchWritesNothingThere() {
        StartedProgram program;
        // A second ledger is written from the template and given a profile name, so the catalogue
        // can list it under that name.
        const std::string other = program.state.dataFolder + "/Data/other.mdb";
        QVERIFY(writeLedgerTemplate(other).isOk());
        QVERIFY(saveLedgerProfile(other, "二宝", PasswordChange::Keep).isOk());
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        fill(editor, QStringLiteral("5"), QStringLiteral("奶粉"));
        child<QToolButton>(editor, "namesButton")->click();
        // A QPointer is used because the switch may destroy the names editor together with its
        // editor.
        QPointer<NamesEditorWindow> names = editor->findChild<NamesEditorWindow*>();
        QVERIFY(names);

        program.trigger("catalogueAction");
        auto* catalogue = program.window->findChild<CatalogueWindow*>();
        auto* ledgers = catalogue->findChild<QTreeWidget*>("ledgerList");
        ledgers->setCurrentItem(
            ledgers->findItems(QStringLiteral("二宝"), Qt::MatchExactly).front());
        catalogue->findChild<QPushButton*>("switchButton")->click();
        // The switch has taken effect only when the ledger path is the other file.
        QCOMPARE(program.state.ledger.path(), other);

        // If the editor survived the switch, it is made to add a name and to save. Either way, the
        // new ledger must end with no entries and with only the default person name.
        if (topLevel<EntryEditorWindow>()) {
            program.dialogs.textAnswers = {QStringLiteral("外人")};
            if (names) names->findChild<QPushButton*>("addButton")->click();
            ok(editor);
        }
        QCOMPARE(entryCount(program), 0);
        QCOMPARE(listPersonNames(program.state.ledger.frequencyCursor()).value(),
                 (std::vector<std::string>{"自己"}));
    }

    void datesAreStoredAsTypedAndUnreadableOnesRefused() {
        // The fixed clock gives 03:10:15 as the time of day to keep when only a day is typed.
        StartedProgram program({2026, 12, 9, 3, 10, 15});
        program.start();
        const struct {
            const char* typed;
            const char* stored;
        } cases[] = {
            {"2026-09-03 10:15", "2026/09/03 10:15:00"},
            {"2026/9/3", "2026/09/03 03:10:15"},  // a day alone keeps the time shown
            {"20260903", "2026/09/03 03:10:15"},
            {"2026-09-03", "2026/09/03 03:10:15"},
            {"20260903 1015", "2026/09/03 10:15:00"},
        };
        for (const auto& c : cases) {
            EntryEditorWindow* editor = openAdding(program);
            editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            fill(editor, QStringLiteral("5"));
            auto* amount = child<QLineEdit>(editor, "amountEdit");
            // Tab twice (past the keypad) enters the date with all of it chosen.
            QTest::keyClick(amount, Qt::Key_Tab);
            QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
            auto* date = child<DateBox>(editor, "dateEdit");
            QCOMPARE(editor->focusWidget(), date);
            QCOMPARE(date->selectedText(), date->text());
            QTest::keyClicks(date, QString::fromUtf8(c.typed));
            QTest::keyClick(date, Qt::Key_Tab);  // one Tab leaves it
            QCOMPARE(editor->focusWidget(), child<QWidget>(editor, "noteEdit"));
            ok(editor);
            QVERIFY2(!topLevel<EntryEditorWindow>(), c.typed);
            QCOMPARE(lastEntry(program).dateText, std::string(c.stored));
        }

        EntryEditorWindow* editor = openAdding(program);
        fill(editor, QStringLiteral("5"));
        auto* date = child<DateBox>(editor, "dateEdit");
        // A month of 13 and a day of 40 cannot be read. The box says so in its accessible
        // description before any save is tried.
        date->setText(QStringLiteral("2026-13-40"));
        QVERIFY(date->accessibleDescription().startsWith(QStringLiteral("看不懂这个日期")));
        // The save is refused with the typed text quoted in the message, and focus goes back to
        // the date box.
        ok(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(program.dialogs.messages().back().text.startsWith(
            QStringLiteral("支出日期看不懂: \"2026-13-40\"")));
        QCOMPARE(editor->focusWidget(), date);
        // Five entries, one saved for each case above; the refused date added none.
        QCOMPARE(entryCount(program), 5);
        // Up and Down move a day from what the box reads.
        date->setText(QStringLiteral("2026-02-28 08:00"));
        // Down adds a day to what the box reads. 2026 is not a leap year, so 28 February becomes 1
        // March, shown with seconds.
        QTest::keyClick(date, Qt::Key_Down);
        QCOMPARE(date->text(), QStringLiteral("2026-03-01 08:00:00"));
    }

    void amountsAreReadWithThousandsAndRefusedWhenTwoNumbers() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        // Two decimal points, or a hex prefix, are each refused as more than one number.
        for (const char* typed : {"1.2.3", "0x10"}) {
            fill(editor, QString::fromUtf8(typed));
            ok(editor);
            QVERIFY2(editor->isVisible(), typed);
            QVERIFY(program.dialogs.messages().back().text.startsWith(
                QStringLiteral("支出金额只能写一个数字")));
        }
        QCOMPARE(entryCount(program), 0);
        // A comma is taken as a thousands separator, so the text reads as 1234.5.
        fill(editor, QStringLiteral("1,234.5"));
        ok(editor);
        QCOMPARE(lastEntry(program).expense, 1234.5);
    }

    void escapeWithTypedTextAsksToSaveDiscardOrGoBack() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        auto* amount = child<QLineEdit>(editor, "amountEdit");
        // With nothing typed, Escape closes the editor and no question is recorded.
        QTest::keyClick(amount, Qt::Key_Escape);  // nothing typed: closes without a word
        QVERIFY(!topLevel<EntryEditorWindow>());
        QVERIFY(program.dialogs.questions(testing::ScriptedDialogs::Kind::Ending).empty());

        editor = openAdding(program);
        amount = child<QLineEdit>(editor, "amountEdit");
        QTest::keyClicks(amount, QStringLiteral("8"));
        // The answer is queued before Escape, because Escape asks about the typed text first.
        program.dialogs.endChoices = {Dialogs::EndChoice::GoBack};
        QTest::keyClick(amount, Qt::Key_Escape);
        QVERIFY(editor->isVisible());
        QCOMPARE(amount->text(), QStringLiteral("8"));
        const auto asked = program.dialogs.questions(testing::ScriptedDialogs::Kind::Ending);
        QCOMPARE(asked.size(), std::size_t{1});
        // The question is marked as closing the window, and going back keeps both the window and
        // the 8 that was typed.
        QVERIFY(asked[0].closesWindow);
        QVERIFY(asked[0].text.contains(QStringLiteral("关闭前是否保存")));

        program.dialogs.endChoices = {Dialogs::EndChoice::Save};
        // Saving from the question stores the entry and closes the editor.
        QTest::keyClick(amount, Qt::Key_Escape);
        QVERIFY(!topLevel<EntryEditorWindow>());
        QCOMPARE(lastEntry(program).expense, 8.0);

        editor = openAdding(program);
        QTest::keyClicks(child<QLineEdit>(editor, "amountEdit"), QStringLiteral("9"));
        // Discarding closes without a save, so the count stays at the one saved before.
        program.dialogs.endChoices = {Dialogs::EndChoice::Discard};
        QTest::keyClick(child<QLineEdit>(editor, "amountEdit"), Qt::Key_Escape);
        QVERIFY(!topLevel<EntryEditorWindow>());
        QCOMPARE(entryCount(program), 1);
    }

    void theHelpersTakeFocusAndHaveShortcuts() {
        StartedProgram program;
        program.start();
        EntryEditorWindow* editor = openAdding(program);
        editor->show();
        // The editor must be the active window for Tab to move focus between its widgets.
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QStringList order;
        QWidget* at = child<QWidget>(editor, "amountEdit");
        at->setFocus();
        // Nine Tab stops are walked, starting from the amount box, and each name is recorded in
        // order.
        for (int i = 0; i < 9; ++i) {
            order << at->objectName();
            QTest::keyClick(at, Qt::Key_Tab);
            at = editor->focusWidget();
        }
        QCOMPARE(order, (QStringList{"amountEdit", "keypadButton", "dateEdit", "noteEdit",
                                     "noteMenuButton", "personBox", "namesButton", "okButton",
                                     "cancelButton"}));
        // The person list is heard by its label, its name as its value.
        QAccessibleInterface* person =
            QAccessible::queryAccessibleInterface(child<QComboBox>(editor, "personBox"));
        // The person chooser is announced by the text of its label, with its current name as its
        // value.
        QCOMPARE(person->text(QAccessible::Name), QStringLiteral("支出人员"));
        QCOMPARE(person->text(QAccessible::Value), QStringLiteral("自己"));
        // Each of the three tool buttons must have both a shortcut and an accessible name.
        for (const char* name : {"keypadButton", "noteMenuButton", "namesButton"}) {
            auto* button = child<QToolButton>(editor, name);
            QVERIFY2(!button->shortcut().isEmpty(), name);
            QVERIFY2(!button->accessibleName().isEmpty(), name);
        }
        // A shortcut presses its button as a click would, after the press shows.
        QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(topLevel<KeypadWindow>());
        topLevel<KeypadWindow>()->close();
        // The keypad took activation, so the editor is activated again before the next shortcut.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(topLevel<NamesEditorWindow>());
        topLevel<NamesEditorWindow>()->close();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
        // Ctrl+D opens the description menu, whose first item is the more-tags entry.
        QTRY_VERIFY(editor->findChild<QMenu*>("descriptionMenu"));
        auto* menu = editor->findChild<QMenu*>("descriptionMenu");
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("更多标签..."));
        menu->close();
    }

    void deletingAsksAndRefreshes() {
        StartedProgram program;
        program.addEntry({2010, 3, 1, 8, 0, 0}, 1, 0);
        program.addEntry({2010, 3, 2, 8, 0, 0}, 2, 0);
        program.start();
        auto* list = program.find<QTableView>("entryList");
        // With two entries, row 3 is the totals row. Deleting it asks nothing and deletes nothing.
        list->setCurrentIndex(list->model()->index(3, 1));  // the totals row
        program.trigger("deleteAction");
        QVERIFY(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).empty());

        list->setCurrentIndex(list->model()->index(0, 1));
        QVERIFY(program.find<QPushButton>("deleteButton")->isEnabled());
        program.dialogs.yesNoAnswers = {true};
        program.find<QPushButton>("deleteButton")->click();
        // The question names the entry by its date, its missing description and its amount.
        QCOMPARE(program.dialogs.questions(testing::ScriptedDialogs::Kind::YesNo).back().text,
                 QStringLiteral("是否删除选中的记录?\n\n2010/03/01 08:00:00  (无说明)  支出 1"));
        QCOMPARE(entryCount(program), 1);
        // One entry remains, so the list shows three rows: the entry, the empty row and the
        // totals.
        QCOMPARE(listRows(program), 3);
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::EntryEditorTest)
#include "entry_editor_test.moc"
