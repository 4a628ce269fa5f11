/*
 * Builds a dialog with two tag trees, one filled from kExpenseTags and one from kIncomeTags. Only
 * the tree matching the editor's entry kind is visible. Activating an item hands its text to the
 * editor and accepts the dialog, which deletes itself on close. Each time the dialog is shown, it
 * moves beside the editor.
 */
#include "entries/ui/tag_picker_window.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "entries/tags.h"
#include "entries/ui/entry_editor_window.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

void fill(QTreeWidget* tree, std::string_view tags) {
    // Each TagNode becomes a top-level item and its children become leaves, so the tree has at
    // most two levels.
    for (const TagNode& node : tagTree(tags)) {
        auto* top = new QTreeWidgetItem(tree, {QString::fromStdString(node.text)});
        for (const std::string& child : node.children) {
            new QTreeWidgetItem(top, {QString::fromStdString(child)});
        }
    }
}

}  // namespace

TagPickerWindow::TagPickerWindow(EntryEditorWindow* editor) : QDialog(editor), editor_(editor) {
    setObjectName("tagPicker");
    setWindowTitle(QStringLiteral("选择标签"));
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);
    resize(201, 398);

    QTreeWidget* expenses = addPanel("expenseTags");
    QTreeWidget* incomes = addPanel("incomeTags");
    fill(expenses, kExpenseTags);
    fill(incomes, kIncomeTags);
    // With no editor the expense panel is the one shown.
    const bool expense = !editor || editor->kind() == EntryKind::Expense;
    expenses->parentWidget()->setVisible(expense);
    incomes->parentWidget()->setVisible(!expense);
}

void TagPickerWindow::setVisible(bool visible) {
    // The base call runs first so the dialog has its placed position. Only x is then changed, to
    // 10 pixels past the editor's right edge.
    QDialog::setVisible(visible);
    // To the right of the editor; the top edge stays where the dialog was placed.
    if (visible && editor_) move(editor_->x() + editor_->width() + 10, y());
}

QTreeWidget* TagPickerWindow::addPanel(const char* name) {
    auto* panel = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("日常支出标签(双击选择)"), panel);
    auto* tree = new QTreeWidget(panel);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setAccessibleName(label->text());
    label->setBuddy(tree);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(tree);
    // The first addPanel call creates the dialog's layout, so the second panel stacks below the
    // first.
    if (!this->layout()) new QVBoxLayout(this);
    this->layout()->addWidget(panel);
    // Activated: a double click, or Enter from the keyboard.
    connect(tree, &QTreeWidget::itemActivated, this, [this, tree] { choose(tree); });
    return tree;
}

void TagPickerWindow::choose(QTreeWidget* tree) {
    // editor_ is a QPointer, so a closed editor reads as null. The dialog still accepts when no
    // item is current or the editor is gone.
    if (const QTreeWidgetItem* item = tree->currentItem(); item && editor_) {
        editor_->takeTag(item->text(0));
    }
    accept();
}

}  // namespace pennywren
