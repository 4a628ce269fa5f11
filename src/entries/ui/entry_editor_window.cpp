/*
 * Builds and runs the editor for one Entry. open loads the target's contents or starts from the
 * clock, fills the boxes and records them as saved_, and only then lays a draft over them, so a
 * restored draft counts as unsaved input. The kind radios set the field labels and the amount's
 * colour. saveEntry checks the date, hands contents() to the ledger's saveEntry and branches on
 * the outcome, including a version saved on another computer. Escape and the close box ask first
 * whenever contents() differs from saved_. Menus and helper windows are built on demand against
 * the ledger path the editor was opened for.
 */
#include "entries/ui/entry_editor_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "entries/entry_draft.h"
#include "entries/ui/entry_icons.h"
#include "entries/ui/keypad_window.h"
#include "entries/ui/names_editor_window.h"
#include "entries/ui/tag_picker_window.h"
#include "ledger/ui/date_box.h"
#include "platform/clock.h"
#include "platform/ui/artwork.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/user_text.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// After its menu item is chosen, the tag picker opens from a single-shot timer, so it runs only
// after the triggered handler has returned.
constexpr int kTagPickerDelayMs = 100;
constexpr int kMenuItemPixels = 320;  // a long learned description must not widen the menu
// setKind colours the amount's text with these: blue for expense, red for income.
const QColor kExpenseColour(0, 136, 255);
const QColor kIncomeColour(255, 0, 0);

// fromStdString reads the ledger's std::string text as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// A helper button beside a field: reached by Tab right after its field, and
// from anywhere in the editor by its shortcut.
QToolButton* smallButton(QWidget* parent, const char* name, const QString& accessibleName,
                         const QKeySequence& shortcut, const QString& text = {}) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);  // before the shortcut, which a text would replace
    button->setAccessibleName(accessibleName);
    button->setShortcut(shortcut);
    // For example, "数字键盘 (Ctrl+K)"; NativeText spells the shortcut the way the platform shows it.
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(accessibleName, shortcut.toString(QKeySequence::NativeText)));
    button->setAutoRaise(true);
    // TabFocus and not StrongFocus: clicking the button leaves the focus in its field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

EntryEditorWindow* EntryEditorWindow::open(CurrentLedger& ledger, Settings settings,
                                           Dialogs& dialogs, const Clock& clock,
                                           const EntryTarget& target, QWidget* owner,
                                           const EditorContents* draft) {
    EditorContents contents;
    EntryTarget opened = target;
    // A new Entry starts at the clock's time; the other fields keep EditorContents' defaults.
    if (target.isNew()) {
        contents.when = clock.now();
    } else {
        auto loaded = loadEntryForEditing(ledger, opened);
        if (!loaded) {
            dialogs.showMessage(owner, QStringLiteral("提示"), qt(loaded.status().message()),
                                MessageIcon::Information);
            // nullptr tells the caller that no editor opened.
            return nullptr;
        }
        contents = std::move(loaded).value();
    }
    auto* editor = new EntryEditorWindow(ledger, std::move(settings), dialogs, opened);
    editor->display(contents);
    // saved_ is taken before the draft is shown, so the draft's differences count as unsaved input
    // and closing asks about them.
    editor->saved_ = editor->contents();
    if (draft) editor->display(*draft);
    showCentredOn(editor, owner);
    editor->amountEdit_->setFocus();
    return editor;
}

// With no parent the editor is its own top-level window. WA_DeleteOnClose frees it on any close,
// including the close() that a ledger switch calls, which is not spontaneous and so asks nothing.
EntryEditorWindow::EntryEditorWindow(CurrentLedger& ledger, Settings settings, Dialogs& dialogs,
                                     EntryTarget target)
    : QDialog(nullptr),
      ledger_(ledger),
      settings_(std::move(settings)),
      dialogs_(dialogs),
      target_(std::move(target)),
      switchSubscription_(ledger.onSwitch([this] { close(); })) {
    setObjectName("entryEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(target_.isNew() ? QStringLiteral("添加记录") : QStringLiteral("修改记录"));
    paintBackground(this);
    resize(484, 305);
    buildControls();
    tagTimer_.setSingleShot(true);
    connect(&tagTimer_, &QTimer::timeout, this, &EntryEditorWindow::openTagPicker);
}

void EntryEditorWindow::buildControls() {
    const auto kindRadio = [this](EntryKind kind, const char* name) {
        auto* radio = new QRadioButton(qt(kindCaption(kind)), this);
        radio->setObjectName(name);
        radio->setAccessibleDescription(QStringLiteral("操作类别"));  // what the choice is about
        // toggled, not clicked: the keyboard and assistive technology toggle too.
        connect(radio, &QRadioButton::toggled, this, [this, kind](bool checked) {
            // On a change both radios emit toggled; only the one turned on acts, so setKind runs
            // once.
            if (!checked) return;
            setKind(kind);
            amountEdit_->setFocus();
        });
        return radio;
    };
    expenseRadio_ = kindRadio(EntryKind::Expense, "expenseRadio");
    incomeRadio_ = kindRadio(EntryKind::Income, "incomeRadio");

    amountEdit_ = new QLineEdit(this);
    amountEdit_->setObjectName("amountEdit");
    QFont bold = amountEdit_->font();
    bold.setBold(true);
    amountEdit_->setFont(bold);
    auto* keypad = smallButton(this, "keypadButton", QStringLiteral("数字键盘"),
                               QKeySequence(Qt::CTRL | Qt::Key_K));
    keypad->setIcon(artwork::keypadIcon());
    connect(keypad, &QToolButton::clicked, this, &EntryEditorWindow::openKeypad);

    dateEdit_ = new DateBox(DateBox::Precision::Second, this);
    dateEdit_->setObjectName("dateEdit");

    noteEdit_ = new QPlainTextEdit(this);
    noteEdit_->setObjectName("noteEdit");
    // With this, Tab moves on to the menu button instead of typing a tab into the description.
    noteEdit_->setTabChangesFocus(true);
    noteEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* noteMenu = smallButton(this, "noteMenuButton", QStringLiteral("常用说明"),
                                 QKeySequence(Qt::CTRL | Qt::Key_D), QStringLiteral("▼"));
    connect(noteMenu, &QToolButton::clicked, this, [this, noteMenu] {
        // Under the button, also when the keyboard opened it.
        descriptionMenu()->popup(noteMenu->mapToGlobal(noteMenu->rect().bottomLeft()));
    });
    noteEdit_->installEventFilter(this);  // Enter saves from the description too

    personBox_ = new QComboBox(this);
    personBox_->setObjectName("personBox");
    personBox_->setEditable(true);
    // A typed name stays as edit text and is never added to the list, which holds only the counted
    // names.
    personBox_->setInsertPolicy(QComboBox::NoInsert);
    keepChooserWidth(personBox_);
    auto* names = smallButton(this, "namesButton", QStringLiteral("编辑常用名字"),
                              QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("…"));
    connect(names, &QToolButton::clicked, this, &EntryEditorWindow::openNamesEditor);

    // The labels get no text here: setKind writes it, so their words follow the kind. The buddy
    // lets the label's mnemonic, if it has one, move the focus to its field.
    const auto fieldLabel = [this](const char* name, QWidget* field) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setBuddy(field);
        return label;
    };
    amountLabel_ = fieldLabel("amountLabel", amountEdit_);
    dateLabel_ = fieldLabel("dateLabel", dateEdit_);
    noteLabel_ = fieldLabel("noteLabel", noteEdit_);
    personLabel_ = fieldLabel("personLabel", personBox_);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&E)"), this);
    ok->setObjectName("okButton");
    cancel->setObjectName("cancelButton");
    // As the default button, OK is pressed by Enter in the line boxes; Enter in the description is
    // handled in eventFilter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &EntryEditorWindow::saveEntry);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Cancel means discard

    auto* grid = new QGridLayout(this);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("(*) 操作类别"), this));
    kinds->addWidget(expenseRadio_);
    kinds->addWidget(incomeRadio_);
    kinds->addStretch();
    grid->addLayout(kinds, 0, 0, 1, 3);
    const auto addRow = [&](int row, QLabel* label, QWidget* field, QWidget* extra) {
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2, Qt::AlignTop);
    };
    addRow(1, amountLabel_, amountEdit_, keypad);
    addRow(2, dateLabel_, dateEdit_, nullptr);
    addRow(3, noteLabel_, noteEdit_, noteMenu);
    addRow(4, personLabel_, personBox_, names);
    auto* buttons = rightAlignedButtons({ok, cancel});
    grid->addLayout(buttons, 5, 0, 1, 3);
    // Only the description's row grows when the window is resized.
    grid->setRowStretch(3, 1);

    // The reading order: each field with its helper, then the buttons.
    QWidget* const stops[] = {amountEdit_, keypad, dateEdit_, noteEdit_, noteMenu,
                              personBox_,  names,  ok,        cancel};
    // Links each stop to the next: eight calls for the nine stops, from the amount to the keypad
    // through to OK and then Cancel. The radios are not in this chain.
    for (std::size_t i = 1; i < std::size(stops); ++i) setTabOrder(stops[i - 1], stops[i]);
    // The radio was unchecked, so this emits toggled, which runs setKind(Expense) and gives the
    // labels their first text.
    expenseRadio_->setChecked(true);
}

// The person choices are filled first because filling clears the box; a stored person is then
// written as edit text over the first name. An empty person leaves the first counted name showing.
void EntryEditorWindow::display(const EditorContents& contents) {
    fillPersonChoices();
    // setKind is called directly too, because setChecked on a radio that is already checked emits
    // no toggled.
    setKind(contents.kind);
    (contents.kind == EntryKind::Expense ? expenseRadio_ : incomeRadio_)->setChecked(true);
    amountEdit_->setText(qt(contents.amountText));
    dateEdit_->setDateTime(contents.when);
    noteEdit_->setPlainText(qt(contents.note));
    if (!contents.person.empty()) personBox_->setEditText(qt(contents.person));
}

EntryKind EntryEditorWindow::kind() const {
    // Both radios share this parent and exclude each other, so an unchecked expense means income.
    return expenseRadio_->isChecked() ? EntryKind::Expense : EntryKind::Income;
}

void EntryEditorWindow::setKind(EntryKind kind) {
    amountLabel_->setText(qt(kindLabel(kind, "金额")));
    dateLabel_->setText(qt(kindLabel(kind, "日期")));
    noteLabel_->setText(qt(kindLabel(kind, "说明")));
    personLabel_->setText(qt(kindLabel(kind, "人员")));
    QPalette palette = amountEdit_->palette();
    palette.setColor(QPalette::Text, kind == EntryKind::Expense ? kExpenseColour : kIncomeColour);
    amountEdit_->setPalette(palette);
}

EditorContents EntryEditorWindow::contents() const {
    // An unreadable date falls back to the box's last readable value, so contents() always carries
    // a date.
    return {kind(), amountEdit_->text().toStdString(),
            dateEdit_->dateTime().value_or(dateEdit_->lastReadable()),
            noteEdit_->toPlainText().toStdString(), personBox_->currentText().toStdString()};
}

bool EntryEditorWindow::saveEntry() {
    // The date is checked before anything reaches the ledger; the message quotes the label's
    // current text, which depends on the kind.
    if (!dateEdit_->isReadable()) {
        dialogs_.showMessage(
            this, QStringLiteral("提示"),
            QStringLiteral("%1看不懂: \"%2\"\n请写成 2026-09-03 10:15 这样的日期。")
                .arg(dateLabel_->text(), dateEdit_->text()),
            MessageIcon::Information);
        dateEdit_->setFocus();
        dateEdit_->selectAll();
        return false;
    }
    DialogPrompts prompts(dialogs_, this);
    const auto saved = pennywren::saveEntry(ledger_, target_, contents(), prompts);
    if (!saved) {
        dialogs_.showMessage(this, QStringLiteral("提示"),
                             QStringLiteral("记录没有保存:\n%1").arg(qt(saved.status().message())),
                             MessageIcon::Warning);
        return false;
    }
    // The outcome of the other computer's version is returned as the outcome of this save.
    if (*saved == SaveOutcome::ChangedElsewhere) return chooseOverChangeElsewhere();
    // Refused keeps the window open with the focus on the amount.
    if (*saved == SaveOutcome::Refused) {
        amountEdit_->setFocus();
        return false;
    }
    // The window stays open for the next new Entry. Amount and description clear, kind, date and
    // person stay, and saved_ moves to the cleared boxes so they do not count as unsaved.
    if (staysOpenAfterSaving(target_, settings_)) {
        amountEdit_->clear();
        noteEdit_->clear();
        saved_ = contents();
        setWindowTitle(QStringLiteral("添加成功!"));
        amountEdit_->setFocus();
        return true;
    }
    // saved_ is moved first, so nothing counts as unsaved once the window is gone.
    saved_ = contents();
    hide();
    accept();
    return true;
}

bool EntryEditorWindow::chooseOverChangeElsewhere() {
    auto theirs = readElsewhereVersion(ledger_, target_);
    if (!theirs) {
        dialogs_.showMessage(this, QStringLiteral("提示"),
                             QStringLiteral("记录没有保存:\n%1").arg(qt(theirs.status().message())),
                             MessageIcon::Warning);
        return false;
    }
    std::vector<Dialogs::VersionRow> rows;
    // Each row pairs a label with the typed value and the other computer's value.
    for (const VersionRow& row : versionRows(contents(), theirs->contents)) {
        rows.push_back({qt(row.label), qt(row.mine), qt(row.theirs)});
    }
    const Dialogs::VersionChoice choice = dialogs_.chooseVersion(
        this, qt(changedElsewhereText(*theirs)), QStringLiteral("另一台电脑上的"), rows);
    // Seen now: a save after this choice writes over it.
    target_.seenChange = theirs->changed;
    switch (choice) {
        case Dialogs::VersionChoice::Mine:
            // The save runs again with the new seenChange, which lets it write over the other
            // version.
            return saveEntry();
        case Dialogs::VersionChoice::Theirs:
            // Shows the other version and records it as saved, so the close finds no unsaved
            // input; nothing is written to the ledger.
            display(theirs->contents);
            saved_ = contents();
            hide();
            accept();
            return true;
        case Dialogs::VersionChoice::GoBack:
            break;
    }
    // Going back saves nothing and returns the focus to the amount.
    amountEdit_->setFocus();
    return false;
}

bool EntryEditorWindow::holdsUnsavedInput() const {
    // An unreadable date counts as unsaved even when contents() equals saved_, because contents()
    // puts the last readable date in its place.
    return contents() != saved_ || !dateEdit_->isReadable();
}

bool EntryEditorWindow::mayCloseWithInput() {
    if (!holdsUnsavedInput()) return true;
    switch (dialogs_.askBeforeEnding(
        this, QStringLiteral("%1中有尚未保存的内容。\n\n关闭前是否保存?").arg(windowTitle()),
        Dialogs::Ending::Window)) {
        case Dialogs::EndChoice::Save:
            // The result is whether the save went through, so a refused or failed save keeps the
            // window open.
            return saveEntry();
        case Dialogs::EndChoice::Discard:
            return true;
        case Dialogs::EndChoice::GoBack:
            break;
    }
    return false;
}

void EntryEditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The key is taken in every case, so QDialog's own Escape, which rejects without asking,
        // never runs. isVisible is checked because Save in the question may already have hidden
        // and accepted the window.
        if (mayCloseWithInput() && isVisible()) reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EntryEditorWindow::closeEvent(QCloseEvent* event) {
    // The close box asks as Escape does; the program closing the editor (a
    // ledger switch, the end after its own question) does not ask again.
    if (event->spontaneous() && !mayCloseWithInput()) return event->ignore();
    QDialog::closeEvent(event);
}

// The draft pairs the target, with its seen change, and the current contents of the boxes.
Draft EntryEditorWindow::inputDraft() const { return makeEntryDraft({target_, contents()}); }

bool EntryEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == noteEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter saves here as in every other box; a line break takes Ctrl or Shift.
            if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
                noteEdit_->insertPlainText(QStringLiteral("\n"));
            } else {
                saveEntry();
            }
            // true swallows the key, so the text box never inserts a line break of its own.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EntryEditorWindow::fillPersonChoices() {
    personBox_->clear();
    // When the ledger cannot be confirmed for the editor's path, or the names cannot be read, the
    // list stays empty after the clear.
    if (!ledger_.confirm(target_.ledgerPath)) return;
    const auto names = listPersonNames(ledger_.frequencyCursor());
    if (!names) return;
    for (const std::string& name : *names) {
        // Empty names are skipped, so they never appear as a blank choice.
        if (!name.empty()) personBox_->addItem(qt(name));
    }
    if (personBox_->count() > 0) personBox_->setCurrentIndex(0);
}

QMenu* EntryEditorWindow::descriptionMenu() {
    // A new menu is built on each call and the old one deleted, so the menu shows descriptions
    // learned or forgotten since the last time.
    delete descriptionMenu_;
    descriptionMenu_ = new QMenu(this);
    descriptionMenu_->setObjectName("descriptionMenu");
    // Without a confirmed ledger, or when the read fails, descriptionMenuItems gets an empty list
    // and the forgetting submenu is left out.
    const auto descriptions =
        ledger_.confirm(target_.ledgerPath)
            ? frequentDescriptions(ledger_.frequencyCursor(), kind(), kDescriptionMenuLimit)
            : Result<std::vector<std::string>>(std::vector<std::string>{});
    for (const std::string& item :
         descriptionMenuItems(descriptions ? *descriptions : std::vector<std::string>{})) {
        // descriptionMenuItems marks a separator with "-".
        if (item == "-") {
            descriptionMenu_->addSeparator();
            continue;
        }
        const QString text = qt(item);
        // Only the shown text is elided; the handler keeps the full text, so choosing a long item
        // writes it whole.
        const QString shown = elided(text, descriptionMenu_->font(), kMenuItemPixels);
        connect(descriptionMenu_->addAction(shown), &QAction::triggered, this, [this, text] {
            // The kMoreTags item opens the tag picker instead of becoming the description.
            if (text == QString::fromUtf8(kMoreTags)) {
                tagTimer_.start(kTagPickerDelayMs);
            } else {
                noteEdit_->setPlainText(text);
            }
        });
    }
    if (descriptions && !descriptions->empty()) addForgettingMenu(*descriptions);
    return descriptionMenu_;
}

// A learned description that is wrong (a typo once saved) is taken out of the
// menu here, as the names editor takes out a name.
void EntryEditorWindow::addForgettingMenu(const std::vector<std::string>& descriptions) {
    descriptionMenu_->addSeparator();
    QMenu* forgetting = descriptionMenu_->addMenu(QStringLiteral("删除常用说明(&R)"));
    forgetting->setObjectName("forgetDescriptionMenu");
    // The kind is captured when the menu is built, so each item forgets under the kind it was
    // listed for, even if the radios change before it is chosen.
    const EntryKind shownKind = kind();
    for (const std::string& description : descriptions) {
        const QString text = qt(description);
        QAction* item = forgetting->addAction(elided(text, forgetting->font(), kMenuItemPixels));
        // The tooltip shows the full description when the item's text is elided.
        item->setToolTip(text);
        connect(item, &QAction::triggered, this, [this, shownKind, description] {
            // The ledger is confirmed when the item is clicked, not when the menu was built. A
            // failure in either step is shown; success shows nothing.
            Status forgotten = ledger_.confirm(target_.ledgerPath);
            if (forgotten) {
                forgotten = forgetDescription(ledger_.frequencyCursor(), shownKind, description);
            }
            if (!forgotten) dialogs_.showFailure(this, forgotten.message());
        });
    }
}

void EntryEditorWindow::openKeypad() {
    auto* keypad =
        new KeypadWindow(this, QCursor::pos().x(), frameGeometry().top(), amountEdit_->text());
    keypad->show();
}

void EntryEditorWindow::takeKeypadAmount(const QString& amount) {
    amountEdit_->setText(amount);
    // After the keypad, the focus moves on to the description.
    noteEdit_->setFocus();
}

void EntryEditorWindow::openTagPicker() {
    auto* picker = new TagPickerWindow(this);
    picker->open();
}

// A tag replaces the whole description; it is not added to it.
void EntryEditorWindow::takeTag(const QString& tag) { noteEdit_->setPlainText(tag); }

void EntryEditorWindow::openNamesEditor() {
    auto* names = new NamesEditorWindow(ledger_, target_.ledgerPath, dialogs_, this);
    showCentredOn(names, this);
}

}  // namespace pennywren
