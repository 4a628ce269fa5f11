// Every window of the program, opened as the user opens it (or made by its
// class where the way there is long), and the Alt+letter keys of what it shows:
// one letter may lead to one control of a window only.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "entries/ui/entry_editor_window.h"
#include "entries/ui/keypad_window.h"
#include "entries/ui/tag_picker_window.h"
#include "family/child_profile.h"
#include "family/ui/child_profile_window.h"
#include "ledger/ui/ledger_editor_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input_box.h"
#include "platform/ui/progress_window.h"
#include "support/started_program.h"

namespace pennywren {

using testing::StartedProgram;

namespace {

// The Alt+letter a text gives its control ("确定(&O)": Alt+O), empty for none.
QString mnemonicOf(const QString& text) {
    // mnemonic() takes the letter after a single "&", so "确定(&O)" gives "Alt+O"; PortableText
    // keeps the key name the same on every platform.
    return QKeySequence::mnemonic(text).toString(QKeySequence::PortableText);
}

// Who carries each mnemonic among the controls the window shows now.
QMultiMap<QString, QString> shownMnemonics(QWidget* window) {
    // A multimap keeps every text for one key, which is how clashes are found later.
    QMultiMap<QString, QString> carriers;
    const auto note = [&](const QString& text) {
        if (const QString key = mnemonicOf(text); !key.isEmpty()) carriers.insert(key, text);
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Skips widgets of other top-level windows parented here and widgets hidden now, such as
        // controls on tab pages not shown.
        if (widget->window() != window || !widget->isVisibleTo(window)) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) note(button->text());
        // Only a label with a buddy passes its mnemonic on to a control, so labels without one are
        // ignored.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
            note(label->text());
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) note(group->title());
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) note(tabs->tabText(i));
        }
    }
    return carriers;
}

// The letters that lead to two controls or more, with their texts; every page
// of the window's tabs is looked at in turn.
QStringList clashes(QWidget* window) {
    QStringList found;
    const auto look = [&] {
        const QMultiMap<QString, QString> carriers = shownMnemonics(window);
        // Each key is visited once; two texts such as "确定(&O)" and "打开(&O)" give the entry "name
        // Alt+O: 确定(&O), 打开(&O)".
        for (const QString& key : carriers.uniqueKeys()) {
            if (carriers.count(key) > 1) {
                found << window->objectName() + QStringLiteral(" ") + key + QStringLiteral(": ") +
                             QStringList(carriers.values(key)).join(QStringLiteral(", "));
            }
        }
    };
    // The first look covers the pages shown now; then every page of every tab widget of this
    // window is made current, so its controls count as visible.
    look();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window) continue;
        for (int page = 0; page < tabs->count(); ++page) {
            // This changes the window's state and leaves each tab widget on its last page.
            tabs->setCurrentIndex(page);
            look();
        }
    }
    // A clash outside the tabs is seen again on every page, so each one is reported once.
    found.removeDuplicates();
    return found;
}

// The window of that class (and name) opened last.
template <typename T>
T* opened(const char* name = nullptr) {
    // Keeps the last match in topLevelWidgets() order; nullptr when no window matches the class
    // and name.
    T* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<T*>(window);
        if (candidate && (!name || window->objectName() == QLatin1String(name))) found = candidate;
    }
    return found;
}

}  // namespace

class WindowMnemonicsTest : public QObject {
    Q_OBJECT

  private slots:
    void noWindowHasTwoControlsOnOneLetter() {
        StartedProgram program;
        // The entry is added before start() so the windows that list entries have content.
        program.addEntry({2010, 3, 1, 9, 0, 0}, 35, 0, "奶粉");
        const std::string csv = program.folder.file("in.csv");
        // One CSV row under a header gives the import dialog data to show.
        testing::writeBytes(csv,
                            "date;payment;info;payee;memo;amount;category;tags\n"
                            "03/04/2024;0;;Oma;Monitor;-40,00;Bill;tag1\n");
        program.start();
        // QPointer reads as null if a window is deleted before the checks, which the QVERIFY in
        // the final loop then catches.
        std::vector<QPointer<QWidget>> windows{program.window.get()};
        QStringList missing;
        // A window that could not be found is named in missing but still appended, so the QCOMPARE
        // on missing reports them all together.
        const auto add = [&](QWidget* window, const char* what) {
            if (!window) missing << QString::fromLatin1(what);
            windows.emplace_back(window);
        };
        QWidget* main = program.window.get();

        program.find<QPushButton>("addButton")->click();
        auto* editor = opened<EntryEditorWindow>();
        QVERIFY(editor);
        add(editor, "entry editor");
        // Windows with a long way to them are built directly with the editor or main window as
        // parent.
        add(new KeypadWindow(editor, 0, 0, QString()), "keypad");
        editor->findChild<QAbstractButton*>("namesButton")->click();
        add(opened<QDialog>("namesEditor"), "names editor");
        add(new TagPickerWindow(editor), "tag picker");

        program.trigger("statisticsAction");
        QWidget* statistics = opened<QWidget>("statisticsWindow");
        QVERIFY(statistics);
        add(statistics, "statistics");
        // The keyword count button opens the detail window checked next.
        statistics->findChild<QPushButton*>("keywordCount")->click();
        add(opened<QWidget>("detailWindow"), "detail");

        program.trigger("childProfileAction");
        add(opened<QWidget>("childSetupWindow"), "child setup");
        add(new ChildProfileWindow(program.state.ledger, program.dialogs, program.clock, main),
            "child profile");
        program.trigger("notepadAction");
        add(opened<QWidget>("notepadWindow"), "notepad");
        program.trigger("diaryAction");
        QWidget* diary = opened<QWidget>("diaryWindow");
        QVERIFY(diary);
        add(diary, "diary");
        diary->findChild<QAction*>("addNoteAction")->trigger();
        add(opened<QWidget>("diaryNoteWindow"), "diary note");
        diary->findChild<QAction*>("diaryBinAction")->trigger();
        add(opened<QWidget>("diaryBinWindow"), "diary bin");
        program.trigger("recycleBinAction");
        add(opened<QWidget>("recycleBinWindow"), "recycle bin");

        program.trigger("catalogueAction");
        QWidget* catalogue = opened<QWidget>("catalogueWindow");
        add(catalogue, "catalogue");
        add(new LedgerEditorWindow(LedgerEditorMode::Create, program.state.ledgerFolder(),
                                   std::string(), program.dialogs, catalogue),
            "ledger editor");
        program.trigger("optionsAction");
        add(opened<QWidget>("optionsWindow"), "options");
        program.trigger("restoreBackupAction");
        add(opened<QWidget>("restoreBackupWindow"), "restore backup");
        program.trigger("shareAction");
        add(opened<QWidget>("shareWindow"), "share");
        program.trigger("contactAction");
        add(opened<QWidget>("contactWindow"), "contact");
        // The file answer is queued before the trigger so the file dialog returns the CSV written
        // above.
        program.dialogs.fileAnswers = {QString::fromStdString(csv)};
        program.trigger("importCsvAction");
        // The import dialog appears only after the file is read; qWaitFor polls for it up to its
        // default 5 s.
        QVERIFY(QTest::qWaitFor([&] { return opened<QDialog>("csvImportDialog"); }));
        add(opened<QDialog>("csvImportDialog"), "CSV import");

        testing::ScriptedDialogs answers;
        add(new InputBox(QStringLiteral("请输入新密码"), InputBox::Kind::NewPassword, answers,
                         main),
            "input box");
        // release() hands the box from its unique_ptr to Qt's parent ownership under main, and the
        // QPointer only watches it.
        add(endQuestionBox(main, QStringLiteral("?")).release(), "end question");
        add(new ProgressWindow(QStringLiteral("从CSV文件导入"), main), "progress");

        QCOMPARE(missing, QStringList());
        for (const QPointer<QWidget>& window : windows) {
            QVERIFY(window);
            // Unnamed windows take their title, so each clash line says which window it came from.
            if (window->objectName().isEmpty()) window->setObjectName(window->windowTitle());
            QCOMPARE(clashes(window), QStringList());
        }
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::WindowMnemonicsTest)
#include "window_mnemonics_test.moc"
