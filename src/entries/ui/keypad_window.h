#pragma once

#include <QPointer>
#include <QWidget>

#include "entries/keypad.h"

class QLabel;

namespace pennywren {

class EntryEditorWindow;

// "数字键盘": composes the editor's amount by mouse. Owned by the editor, not modal.
class KeypadWindow : public QWidget {
    Q_OBJECT
  public:
    // Opens beside the click (10 pixels right of it), level with the editor's top,
    // showing the amount box's text; moved back inside the screen where that
    // would cross its edge.
    KeypadWindow(EntryEditorWindow* editor, int clickX, int editorTop, const QString& amount);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void press(const QString& caption);
    void showDisplay();
    void confirm();

    QPointer<EntryEditorWindow> editor_;
    KeypadDisplay display_;
    QLabel* displayLabel_;
};

}  // namespace pennywren
