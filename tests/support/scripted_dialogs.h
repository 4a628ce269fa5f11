#pragma once

#include <QString>
#include <vector>

#include "platform/ui/dialogs.h"

namespace pennywren::testing {

// Records every message a window shows instead of showing it.
class ScriptedDialogs : public Dialogs {
  public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon;
    };

    void showMessage(QWidget*, const QString& caption, const QString& text,
                     MessageIcon icon) override {
        messages.push_back({caption, text, icon});
    }

    std::vector<Message> messages;
};

}  // namespace pennywren::testing
