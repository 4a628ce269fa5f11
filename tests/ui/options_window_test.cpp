/*
 * These tests exercise the options window built on its own from a Settings file, an autostart file
 * path, the program's command, two folders and scripted dialogs. The first toggles two check boxes
 * over a writable and then an unwritable settings path, and reads the file back through a fresh
 * Settings. The second shows the backup tab and checks that its wrapped help label is fully
 * visible both at the opening size and at the minimum size.
 */
#include "app/ui/options_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace pennywren {

// The options window on its own, over a settings file that can or cannot be written.
class OptionsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void aSettingThatCannotBeWrittenIsToldWithItsReason() {
        testing::TempFolder folder;
        // A plain file named blocked means blocked/settings.ini can never be created, because its
        // folder cannot exist.
        testing::writeBytes(folder.file("blocked"), "a file where the folder should be");
        for (const bool writable : {true, false}) {
            const std::string path =
                folder.file(writable ? "settings.ini" : "blocked/settings.ini");
            testing::ScriptedDialogs dialogs;
            OptionsWindow options(Settings(path, "Pennywren"), folder.file("autostart.desktop"),
                                  {"/usr/bin/pennywren", ""}, {folder.path(), folder.path()},
                                  dialogs);
            for (const char* name : {"hideToTrayBox", "deleteOldBackupsBox"}) {
                auto* box = options.findChild<QCheckBox*>(name);
                // The check box is flipped from whatever its default is, so the test does not
                // depend on the starting state.
                const bool wanted = !box->isChecked();
                box->setChecked(wanted);
                QCOMPARE(box->isChecked(), wanted);  // the user's choice stays shown
            }
            // The values are read back through a new Settings over the same path, so only what
            // reached the file counts.
            const Settings settings(path, "Pennywren");
            if (writable) {
                QVERIFY(dialogs.shown.empty());
                // Both values were written as soon as the boxes changed. The flipped results show
                // the defaults were false for hide-to-tray and true for deleting old backups.
                QCOMPARE(settings.readSetting(setting::kHideToTray), std::string("真"));
                QCOMPARE(settings.readSetting(setting::kDeleteOldBackups), std::string("假"));
                continue;
            }
            const auto messages = dialogs.messages();
            // One warning is shown per setting that failed to save, in the order the boxes were
            // toggled.
            QCOMPARE(messages.size(), std::size_t(2));
            const testing::ScriptedDialogs::Shown& told = messages.front();
            QCOMPARE(told.caption, QStringLiteral("提示"));
            QCOMPARE(told.icon, MessageIcon::Warning);
            // Which setting, and why: the file it could not write.
            QVERIFY2(told.text.contains(QStringLiteral("最小化时隐藏到托盘图标")) &&
                         told.text.contains(QString::fromStdString(folder.file("blocked"))),
                     qPrintable(told.text));
            // The last warning names the second setting.
            QVERIFY(messages.back().text.contains(QStringLiteral("自动删除七天前备份")));
        }
    }

    // The backup page's help ends with the button's hint; the window shows
    // every line of it, however long the folders and however small it is made.
    void theBackupHelpIsShownWhole() {
        testing::TempFolder folder;
        testing::ScriptedDialogs dialogs;
        // A long data folder makes the help text wrap over more lines.
        const std::string data = "/home/someone-with-a-long-name/.local/share/Velmora/Pennywren/";
        OptionsWindow options(Settings(folder.file("settings.ini"), "Pennywren"),
                              folder.file("autostart.desktop"), {"/usr/bin/pennywren", ""},
                              {data + "Bak/", data + "Data/"}, dialogs);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        // Tab index 1 is the backup page, which holds the help label.
        options.findChild<QTabWidget*>("optionTabs")->setCurrentIndex(1);
        auto* help = options.findChild<QLabel*>("backupHelp");
        QVERIFY(help->text().endsWith(
            QStringLiteral("更简单: 点下面的按钮, 把一个备份恢复为新帐本。")));
        QTRY_VERIFY(help->isVisible());
        // As it opens, and made as small as it lets itself be made.
        for (const QSize size : {options.size(), options.minimumSize()}) {
            options.resize(size);
            // Posted layout events are flushed so the label has its final width before it is
            // measured.
            QCoreApplication::sendPostedEvents();
            // heightForWidth gives the height the wrapped text needs at the label's current width.
            // Its visible part must be at least that tall.
            const int needed = help->heightForWidth(help->width());
            QVERIFY2(help->visibleRegion().boundingRect().height() >= needed,
                     qPrintable(QStringLiteral("%1×%2: %3 of %4 pixels shown")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(help->visibleRegion().boundingRect().height())
                                    .arg(needed)));
        }
    }
};

}  // namespace pennywren

QTEST_MAIN(pennywren::OptionsWindowTest)

#include "options_window_test.moc"
