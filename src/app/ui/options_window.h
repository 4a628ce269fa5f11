#pragma once

#include <QWidget>
#include <string>

#include "app/autostart.h"
#include "platform/settings.h"

namespace pennywren {

class Dialogs;

// "软件选项": the program's switches, each written the moment it changes.
class OptionsWindow : public QWidget {
    Q_OBJECT
  public:
    // The backup tab names where backups and ledgers are.
    struct Folders {
        std::string backups;
        std::string ledgers;
    };
    OptionsWindow(Settings settings, std::string autostartEntry, AutostartCommand autostartCommand,
                  const Folders& folders, Dialogs& dialogs, QWidget* parent = nullptr);

  signals:
    // "恢复备份..." on the backup tab.
    void restoreRequested();

  private:
    const Settings settings_;
    const std::string autostartEntry_;
    const AutostartCommand autostartCommand_;
    Dialogs& dialogs_;
};

}  // namespace pennywren
