#pragma once

#include <QDialog>
#include <QPointer>

class QTreeWidget;

namespace pennywren {

class EntryEditorWindow;

// "选择标签": built-in descriptions for the editor, expense tags by category or
// the income tags. A double-click puts the tag into the editor's description.
class TagPickerWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TagPickerWindow(EntryEditorWindow* editor);

  public slots:
    void setVisible(bool visible) override;

  private:
    QTreeWidget* addPanel(const char* name);
    void choose(QTreeWidget* tree);

    QPointer<EntryEditorWindow> editor_;
};

}  // namespace pennywren
