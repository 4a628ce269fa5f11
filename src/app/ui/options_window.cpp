/*
 * Builds the options window: two tabs of check boxes, each connected so that a change is written
 * at once. The autostart box goes through the autostart functions; the others go through settings_
 * under their SettingKey. The backup tab also explains how to restore by hand and offers a button
 * that only emits restoreRequested, leaving the work to whoever listens. Nothing is saved on
 * close, and the window deletes itself when closed.
 */
#include "app/ui/options_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/autostart.h"
#include "ledger/conversions.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// The caption is taken as UTF-8 text, and the object name lets the box be found by name.
QCheckBox* addBox(QVBoxLayout* tab, const char* caption, const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(caption));
    box->setObjectName(name);
    tab->addWidget(box);
    return box;
}

}  // namespace

OptionsWindow::OptionsWindow(Settings settings, std::string autostartEntry,
                             AutostartCommand autostartCommand, const Folders& folders,
                             Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      settings_(std::move(settings)),
      autostartEntry_(std::move(autostartEntry)),
      autostartCommand_(std::move(autostartCommand)),
      dialogs_(dialogs) {
    setObjectName("optionsWindow");
    // Closing, including through the close button, destroys the window and the settings copy it
    // holds.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("软件选项"));
    paintBackground(this);
    // This is only a starting size; the unwrapped help text below decides how small the window can
    // get.
    resize(500, 400);

    auto* basicTab = new QWidget;
    auto* basic = new QVBoxLayout(basicTab);
    QCheckBox* autostart = addBox(basic, "开机后自动运行本软件", "autostartBox");
    // The box starts from the system's autostart state, not from settings_.
    autostart->setChecked(autostartEnabled(autostartEntry_));
    connect(autostart, &QCheckBox::toggled, this, [this](bool on) {
        // A failed change is only told to the user; the box is not turned back.
        if (!setAutostart(autostartEntry_, autostartCommand_, on)) {
            dialogs_.showMessage(this, QStringLiteral("Sorry"), QStringLiteral("设置失败!"),
                                 MessageIcon::Information);
        }
    });
    // Each of the others is one setting, written at once; a write that fails
    // is told with its reason, and the box keeps the tick.
    const auto settingBox = [this](QVBoxLayout* tab, const SettingKey& key, const char* name) {
        // The caption is the key's name. Callers may replace it afterwards, as is done for
        // keepOpen.
        QCheckBox* box = addBox(tab, key.name.data(), name);
        box->setChecked(settings_.readYes(key));
        // key is captured by value, so each box keeps its own key after settingBox has returned.
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            // truthText turns the tick into the text the setting stores, which readYes reads back.
            if (Status written = settings_.writeSetting(key, truthText(on)); !written) {
                dialogs_.showFailure(this, written.message());
            }
        });
        return box;
    };
    settingBox(basic, setting::kHideToTray, "hideToTrayBox");
    QCheckBox* keepOpen = settingBox(basic, setting::kKeepEditorOpen, "keepEditorOpenBox");
    keepOpen->setText(QStringLiteral("添加记录后点确定不关闭添加窗口(方便连续多次录入)"));
    settingBox(basic, setting::kDeleteWithoutAsking, "deleteWithoutAskingBox");
    basic->addStretch();

    auto* backupTab = new QWidget;
    auto* backup = new QVBoxLayout(backupTab);
    QCheckBox* onExit = settingBox(backup, setting::kBackupOnExit, "backupOnExitBox");
    QCheckBox* oncePerDay = settingBox(backup, setting::kBackupOncePerDay, "backupOncePerDayBox");
    settingBox(backup, setting::kDeleteOldBackups, "deleteOldBackupsBox");
    // Once-per-day only matters for backups on exit. It starts enabled to match onExit and then
    // follows that box's tick; its own stored value is left as it is.
    oncePerDay->setEnabled(onExit->isChecked());
    connect(onExit, &QCheckBox::toggled, oncePerDay, &QWidget::setEnabled);
    backup->addSpacing(8);
    backup->addWidget(new QLabel(QStringLiteral("如何恢复备份数据库")));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    backup->addWidget(rule);
    // %1 and %2 are the backup and ledger folders, shown in full so the user can copy them.
    auto* help = new QLabel(
        QStringLiteral("1.打开备份文件夹 Bak, 找到以日期命名的备份文件, 复制它:\n%1\n\n"
                       "2.打开帐本文件夹 Data, 删除当前帐本文件, 粘贴进备份文件,\n"
                       "并改名为当前帐本的文件名:\n%2\n\n"
                       "更简单: 点下面的按钮, 把一个备份恢复为新帐本。")
            .arg(QString::fromStdString(folders.backups), QString::fromStdString(folders.ledgers)));
    help->setObjectName("backupHelp");
    // Broken into lines here and not wrapped: a wrapped label in a tab may get
    // fewer lines' height than it wraps into, and its last lines are cut off.
    // Unwrapped, it asks for its whole size, and the window cannot be made smaller.
    help->setTextFormat(Qt::PlainText);
    help->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the paths can be copied
    backup->addWidget(help);
    auto* restore = new QPushButton(QStringLiteral("恢复备份(&R)..."));
    restore->setObjectName("restoreBackupButton");
    restore->setToolTip(QStringLiteral("把一个备份恢复为新帐本, 不必动手复制文件"));
    // The window restores nothing itself; whoever receives restoreRequested does the work.
    connect(restore, &QPushButton::clicked, this, &OptionsWindow::restoreRequested);
    backup->addSpacing(6);
    backup->addWidget(restore, 0, Qt::AlignLeft);
    backup->addStretch();

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("optionTabs");
    tabs->addTab(basicTab, QStringLiteral("基本选项"));
    tabs->addTab(backupTab, QStringLiteral("备份选项"));
    auto* close = new QPushButton(QStringLiteral("关闭(&E)"), this);
    close->setObjectName("closeOptionsButton");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the tabs all spare height, which keeps the button row at the bottom.
    layout->addWidget(tabs, 1);
    layout->addLayout(rightAlignedButtons({close}));
}

}  // namespace pennywren
