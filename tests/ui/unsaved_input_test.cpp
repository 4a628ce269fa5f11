#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <csignal>

#include "app/data_places.h"
#include "app/ui/program_run.h"
#include "entries/ui/entry_editor_window.h"
#include "family/diary.h"
#include "family/notepad.h"
#include "family/ui/diary_note_window.h"
#include "family/ui/diary_window.h"
#include "platform/files.h"
#include "support/started_program.h"

namespace pennywren {

using testing::ScriptedDialogs;
using testing::StartedProgram;
using EndChoice = Dialogs::EndChoice;

// What windows hold, typed and not saved, when the program ends: asked about
// when the user ends it, kept as a draft when the session does.
class UnsavedInputTest : public QObject {
    Q_OBJECT

    static EntryEditorWindow* editor() {
        // Scans every top-level widget, not just children of the main window, and returns the
        // first visible EntryEditorWindow. A hidden editor therefore counts as none, and the tests
        // read a null result as "the editor was closed".
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<EntryEditorWindow*>(window);
            if (found && found->isVisible()) return found;
        }
        return nullptr;
    }
    // The field is found by object name and used without a null check, so renaming "amountEdit" in
    // the editor breaks every test that calls this helper.
    static QString amountOf(EntryEditorWindow* editor) {
        return editor->findChild<QLineEdit*>("amountEdit")->text();
    }
    // Sets both fields directly, with no key events. This is enough to make the editor hold
    // unsaved input.
    static void type(EntryEditorWindow* editor, const QString& amount, const QString& note) {
        editor->findChild<QLineEdit*>("amountEdit")->setText(amount);
        editor->findChild<QPlainTextEdit*>("noteEdit")->setPlainText(note);
    }
    // Only dialogs of the Ending kind are returned, so yes/no questions such as the draft offer at
    // start are not counted here.
    static std::vector<ScriptedDialogs::Shown> endQuestions(const StartedProgram& program) {
        return program.dialogs.questions(ScriptedDialogs::Kind::Ending);
    }
    // The tests check whether this file exists to tell whether a draft was written, or was used up
    // or dropped at the next start.
    static std::string draftsFile(const StartedProgram& program) {
        return program.state.dataFolder + "/" + std::string(kDraftsFileName);
    }
    // The entries the ledger holds once the program has ended, as "amount note".
    static QStringList storedEntries(StartedProgram& program) {
        // The ledger may have been closed when the program ended, so it is reopened here. The
        // result is ignored because the isOpen check below decides what to return.
        if (!program.state.ledger.isOpen()) (void)openStartLedger(program.state);
        QStringList entries;
        // Returns a marker entry rather than an empty list. A ledger that fails to open then
        // cannot pass for "nothing stored" in the discard test.
        if (!program.state.ledger.isOpen()) return {QStringLiteral("(the ledger does not open)")};
        (void)program.state.ledger.cursor().forEachRow(
            "SELECT 我的支出, 我的备注 FROM home_sz ORDER BY 我的编号", {},
            [&](const RowReader& row) {
                // Each row becomes the number in the first column, a space, then the text of the
                // second. For example, 12 with its note gives "12 " followed by the note.
                entries << QString::number(row.number(0)) + " " +
                               QString::fromStdString(std::string(row.text(1)));
            });
        return entries;
    }

  private slots:
    // Runs the ask-first test once per way of ending: the window's close box, the exit action, and
    // the Ctrl+Q key.
    void endingWithATypedEntryAsksFirst_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("退出软件") << QStringLiteral("退出软件");
        QTest::newRow("Ctrl+Q") << QStringLiteral("Ctrl+Q");
    }

    void endingWithATypedEntryAsksFirst() {
        QFETCH(QString, how);
        StartedProgram program;
        program.start();
        program.window->show();
        QSignalSpy ended(program.window.get(), &MainWindow::programEnded);
        // The Ctrl+Q branch activates the window first because the key is sent to the window and
        // needs it active. A failed QVERIFY there returns only from this lambda, though the
        // failure is still recorded.
        const auto end = [&] {
            if (how == QStringLiteral("close box")) {
                program.window->close();
            } else if (how == QStringLiteral("退出软件")) {
                program.trigger("exitAction");
            } else {
                program.window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(program.window.get()));
                QTest::keyClick(program.window.get(), Qt::Key_Q, Qt::ControlModifier);
            }
        };
        // Before typing, the new editor must report no unsaved input; otherwise untouched editors
        // would trigger the end question.
        program.find<QPushButton>("addButton")->click();
        QVERIFY(editor() && !editor()->holdsUnsavedInput());  // nothing typed yet
        type(editor(), QStringLiteral("12"), QStringLiteral("奶粉"));

        // endChoices scripts the answer to the next end question. GoBack must cancel the end: no
        // programEnded signal, the editor still open with its amount, and exactly one question
        // whose text contains the given string.
        program.dialogs.endChoices = {EndChoice::GoBack};
        end();
        QCOMPARE(ended.count(), 0);
        QVERIFY(editor());
        QCOMPARE(amountOf(editor()), QStringLiteral("12"));
        QCOMPARE(endQuestions(program).size(), std::size_t(1));
        QVERIFY(endQuestions(program)[0].text.contains(QStringLiteral("添加记录")));

        // The second attempt is answered Save, so the program ends once and the typed entry
        // becomes the ledger's only row, "12 奶粉".
        program.dialogs.endChoices = {EndChoice::Save};
        end();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(storedEntries(program), QStringList{QStringLiteral("12 奶粉")});
    }

    void aRefusedSaveGoesBackAndDiscardingSavesNothing() {
        StartedProgram program;
        program.start();
        QSignalSpy ended(program.window.get(), &MainWindow::programEnded);
        program.find<QPushButton>("addButton")->click();
        type(editor(), QStringLiteral("满月红包"), QStringLiteral("红包"));
        // The amount is not a number, so saving fails. The end is abandoned, the message shown is
        // the last one recorded, and the typed text is still in the editor.
        program.dialogs.endChoices = {EndChoice::Save};
        program.window->close();
        QCOMPARE(ended.count(), 0);
        QCOMPARE(program.dialogs.messages().back().text, QStringLiteral("支出金额必须是数字"));
        QCOMPARE(amountOf(editor()), QStringLiteral("满月红包"));

        // Discard ends the program, closes the editor, writes no entry and leaves no drafts file.
        program.dialogs.endChoices = {EndChoice::Discard};
        program.window->close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!editor());
        QVERIFY(storedEntries(program).isEmpty());
        QVERIFY(!fileExists(draftsFile(program)));
    }

    void theSessionEndingWhileTheUserIsAskedKeepsTheDraft() {
        StartedProgram program;
        program.start();
        QSignalSpy ended(program.window.get(), &MainWindow::programEnded);
        program.find<QPushButton>("addButton")->click();
        type(editor(), QStringLiteral("7"), QStringLiteral("奶瓶"));
        // whileAskingToEnd runs while the end question is open, imitating the session ending
        // mid-question. The program must still end exactly once, and the typed input must go to
        // the drafts file instead of waiting for an answer.
        program.dialogs.whileAskingToEnd = [&] { program.window->endWithoutAsking(); };
        program.window->close();
        QCOMPARE(ended.count(), 1);
        const auto drafts = readDrafts(draftsFile(program)).value();
        QCOMPARE(drafts.size(), std::size_t(1));
        QCOMPARE(drafts[0].field("说明"), std::string("奶瓶"));
    }

    void aChangeTypedWhenTheSessionEndsComesBackAtTheNextStart() {
        StartedProgram program;
        // Seeds one existing entry so that the edit action has a row to change.
        program.addEntry({2010, 3, 1, 9, 0, 0}, 8, 0, "旧的");
        program.start();
        auto* list = program.find<QTableView>("entryList");
        // Selects row 0, column 1, so editAction opens the seeded entry.
        list->setCurrentIndex(list->model()->index(0, 1));
        program.trigger("editAction");
        // Leading and trailing spaces plus a newline check that the draft keeps the note exactly
        // as typed.
        type(editor(), QStringLiteral("99"), QStringLiteral("  两行\n说明 "));
        editor()->findChild<QComboBox*>("personBox")->setEditText(QStringLiteral("爸爸"));
        // SIGTERM is raised inside runUntilEnded. The program must exit with code 0 and ask
        // nothing, leaving the input in the drafts file.
        QCOMPARE(program.runUntilEnded([] { ::raise(SIGTERM); }), 0);
        QVERIFY(endQuestions(program).empty());  // nobody to ask
        QVERIFY(fileExists(draftsFile(program)));

        program.start();  // the next start offers it back; the box closed means Yes
        const auto offer = program.dialogs.questions(ScriptedDialogs::Kind::YesNo).back();
        QVERIFY(offer.yesByDefault);
        // In the offer the newline is shown as a space: "  两行\n说明 " appears as "  两行 说明 ", while
        // the spaces at both ends stay.
        QVERIFY(offer.text.contains(QStringLiteral("修改记录: 支出 99,   两行 说明 ")));
        // Accepting the offer removes the drafts file, so the same draft is not offered twice.
        QVERIFY(!fileExists(draftsFile(program)));
        QVERIFY(editor());
        QCOMPARE(editor()->windowTitle(), QStringLiteral("修改记录"));
        QCOMPARE(amountOf(editor()), QStringLiteral("99"));
        QCOMPARE(editor()->findChild<QPlainTextEdit*>("noteEdit")->toPlainText(),
                 QStringLiteral("  两行\n说明 "));
        QCOMPARE(editor()->findChild<QComboBox*>("personBox")->currentText(),
                 QStringLiteral("爸爸"));
        editor()->findChild<QPushButton*>("okButton")->click();
        // OK saves the edit over the seeded row, so the ledger holds one entry, with the newline
        // kept.
        QCOMPARE(storedEntries(program), QStringList{QStringLiteral("99   两行\n说明 ")});
    }

    void aDiaryNoteTypedWhenTheSessionEndsComesBackAndIsSavedOnTheWayOut() {
        StartedProgram program;
        program.start();
        program.trigger("diaryAction");
        program.window->findChild<DiaryWindow*>()->addNote();
        auto* note = program.window->findChild<DiaryNoteWindow*>();
        QVERIFY(!note->holdsUnsavedInput());
        note->findChild<QPlainTextEdit*>("diaryNoteText")->setPlainText(QStringLiteral("会笑了"));
        // Ending the session with a diary note typed must keep it as a draft without asking.
        program.window->endWithoutAsking();
        QVERIFY(endQuestions(program).empty());

        program.start();
        QVERIFY(program.dialogs.questions(ScriptedDialogs::Kind::YesNo)
                    .back()
                    .text.contains(QStringLiteral("添加新的日记: 会笑了")));
        note = program.window->findChild<DiaryNoteWindow*>();
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->findChild<QPlainTextEdit*>("diaryNoteText")->toPlainText(),
                 QStringLiteral("会笑了"));

        // The restored note again counts as unsaved, so exit asks. Answering Save writes exactly
        // one note to the diary file.
        program.dialogs.endChoices = {EndChoice::Save};
        program.trigger("exitAction");
        QVERIFY(endQuestions(program).back().text.contains(QStringLiteral("添加新的日记")));
        const auto notes = readDiaryNotes(program.state.dataFolder + "/BabyDiary.mdb").value();
        QCOMPARE(notes.size(), std::size_t(1));
        QCOMPARE(notes[0].content, std::string("会笑了"));
    }

    void theNotepadSavesWithoutAskingWhenTheSessionEnds() {
        StartedProgram program;
        program.start();
        program.trigger("notepadAction");
        auto* notepad = program.window->findChild<QWidget*>("notepadWindow");
        notepad->findChild<QPlainTextEdit*>("notepadText")->setPlainText(QStringLiteral("秘密"));
        // The notepad is saved straight into the ledger: no yes/no question and no drafts file.
        program.window->endWithoutAsking();
        QVERIFY(program.dialogs.questions(ScriptedDialogs::Kind::YesNo).empty());
        QVERIFY(!fileExists(draftsFile(program)));  // private text stays in the ledger
        // The ledger is reopened after the end so that the saved notepad text can be read back.
        QVERIFY(openStartLedger(program.state).opened.isOk());
        QCOMPARE(readNotepad(program.state.ledger.cursor())->text, std::string("秘密"));
    }

    void aNotepadThatCannotSaveStaysOpenUnlessToldToDiscard() {
        StartedProgram program;
        program.start();
        program.trigger("notepadAction");
        auto* notepad = program.window->findChild<QWidget*>("notepadWindow");
        notepad->findChild<QPlainTextEdit*>("notepadText")->setPlainText(QStringLiteral("秘密"));
        // With the ledger closed, saving the notepad fails. Closing the notepad must then ask a
        // yes/no question and keep the window open with its text.
        program.state.ledger.close();  // nothing can be written now
        notepad->close();
        QVERIFY(notepad->isVisible());
        QVERIFY(program.dialogs.questions(ScriptedDialogs::Kind::YesNo)
                    .back()
                    .text.startsWith(QStringLiteral("记事本的内容没有保存")));
        QCOMPARE(notepad->findChild<QPlainTextEdit*>("notepadText")->toPlainText(),
                 QStringLiteral("秘密"));
        // Answering yes to that question lets the notepad close without saving.
        program.dialogs.yesNoAnswers = {true};
        notepad->close();
        QVERIFY(!notepad->isVisible());
    }

    void declinedDraftsAreDropped() {
        StartedProgram program;
        program.start();
        program.find<QPushButton>("addButton")->click();
        type(editor(), QStringLiteral("5"), QStringLiteral("尿布"));
        program.window->endWithoutAsking();
        // Answering no to the offer at the next start opens no editor and deletes the drafts file.
        program.dialogs.yesNoAnswers = {false};
        program.start();
        QVERIFY(!editor());
        QVERIFY(!fileExists(draftsFile(program)));
    }

    void theEndQuestionSavesOnEnterAndGoesBackOnEscape() {
        // Each case pairs a way of answering a real end question box with the choice that
        // endChoiceOf must read from it.
        const struct {
            const char* how;
            std::function<void(QMessageBox&)> answer;
            EndChoice choice;
        } cases[] = {
            {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
             EndChoice::Save},
            {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
             EndChoice::GoBack},
            {"close box", [](QMessageBox& box) { box.close(); }, EndChoice::GoBack},
            {"不保存",
             [](QMessageBox& box) {
                 // The discard button is found by its destructive role rather than by its text.
                 for (QAbstractButton* button : box.buttons()) {
                     if (box.buttonRole(button) == QMessageBox::DestructiveRole) button->click();
                 }
             },
             EndChoice::Discard},
        };
        for (const auto& c : cases) {
            // A fresh parentless box is built for each case, so no answer carries over to the
            // next.
            const auto box = endQuestionBox(nullptr, QStringLiteral("这些窗口中有尚未保存的内容"));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            c.answer(*box);
            QVERIFY2(endChoiceOf(*box) == c.choice, c.how);
        }
    }
};

}  // namespace pennywren

// QTEST_MAIN builds the QApplication that the widgets need, then runs every private slot as a
// test.
QTEST_MAIN(pennywren::UnsavedInputTest)
#include "unsaved_input_test.moc"
