/*
 * Lets the user edit the child's name, sex and birth for the ledger that was current when the
 * window opened, starting from the stored profile. The birth fields are editable number lists that
 * are checked only in accept, which saves, emits profileSaved and closes. A failed check or a
 * failed save keeps the window open with its input. Closing any other way still writes the profile
 * as the ledger holds it and may tell the owner what the ledger is now called. A ledger switch
 * also closes the window but suppresses that notice.
 */
#include "family/ui/child_setup_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "family/child_profile.h"
#include "ledger/conversions.h"
#include "platform/clock.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// Builds an editable list from first to last inclusive. Typed text outside the list is allowed
// here and is checked only by birthFromLists in accept.
QComboBox* numberList(int first, int last, const char* name, const QString& spoken,
                      QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(spoken);
    list->setEditable(true);
    // The focus goes into the typing line, which a screen reader would
    // otherwise name by the number in it.
    list->lineEdit()->setAccessibleName(spoken);
    for (int n = first; n <= last; ++n) list->addItem(QString::number(n));
    return list;
}

}  // namespace

ChildSetupWindow::ChildSetupWindow(CurrentLedger& ledger, Dialogs& dialogs, const Clock& clock,
                                   QString namingPage, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      dialogs_(dialogs),
      name_(new QLineEdit(this)),
      boy_(new QRadioButton(QStringLiteral("男"), this)),
      girl_(new QRadioButton(QStringLiteral("女"), this)),
      year_(numberList(1999, 2030, "birthYear", QStringLiteral("出生年份"), this)),
      month_(numberList(1, 12, "birthMonth", QStringLiteral("出生月份"), this)),
      day_(numberList(1, 31, "birthDay", QStringLiteral("出生日"), this)),
      hour_(numberList(0, 23, "birthHour", QStringLiteral("出生时辰"), this)),
      switchSubscription_(ledger.onSwitch([this] {
          // Set before close() so that closeEvent still saves but skips the default-name notice.
          switching_ = true;
          close();
      })) {
    setObjectName("childSetupWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("设置您宝宝的信息"));
    paintBackground(this);
    // Appended after 0 to 23 as the last hour choice.
    hour_->addItem(QStringLiteral("未知"));
    name_->setObjectName("childName");
    name_->setAccessibleName(QStringLiteral("宝宝姓名"));
    boy_->setObjectName("childBoy");
    girl_->setObjectName("childGirl");

    const ChildProfile profile = childProfileOf(ledger_.profile());
    name_->setText(QString::fromStdString(profile.name));
    (profile.sex == "女" ? girl_ : boy_)->setChecked(true);
    // With no stored birth, the current date and hour are offered; otherwise the stored birth is
    // parsed by textToDateTime.
    DateTime birth = clock.now();
    if (!profile.birth.empty()) birth = textToDateTime(profile.birth);
    year_->setEditText(QString::number(birth.year));
    month_->setEditText(QString::number(birth.month));
    day_->setEditText(QString::number(birth.day));
    // The edit text is set directly, so a stored value outside a list's range still shows as
    // stored.
    hour_->setEditText(QString::number(birth.hour));

    // Opens the naming page in the desktop's browser.
    auto* naming =
        new QLabel(QStringLiteral("<a href=\"%1\" style=\"color: #1a56a8\">给宝宝取名</a>")
                       .arg(namingPage.toHtmlEscaped()),
                   this);
    naming->setObjectName("namingLink");
    naming->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label opens the link itself; namingPage was HTML-escaped into the href above.
    naming->setOpenExternalLinks(true);

    auto* grid = new QGridLayout;
    auto* nameCaption = new QLabel(QStringLiteral("宝宝姓名:"), this);
    nameCaption->setBuddy(name_);
    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(naming, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("宝宝性别:"), this), 1, 0);
    auto* sexes = new QHBoxLayout;
    sexes->addWidget(boy_);
    sexes->addWidget(girl_);
    sexes->addStretch();
    grid->addLayout(sexes, 1, 1, 1, 2);
    auto* birthCaption = new QLabel(QStringLiteral("宝宝生日:"), this);
    birthCaption->setBuddy(year_);
    grid->addWidget(birthCaption, 2, 0);
    auto* birthRow = new QHBoxLayout;
    for (auto [list, unit] : {std::pair{year_, "年"}, std::pair{month_, "月"},
                              std::pair{day_, "日"}, std::pair{hour_, "时"}}) {
        // The year and hour lists are wider, to fit four digits and the entry 未知.
        list->setFixedWidth(list == year_ || list == hour_ ? 76 : 60);
        birthRow->addWidget(list);
        birthRow->addWidget(new QLabel(QString::fromUtf8(unit), this));
        birthRow->addSpacing(6);
    }
    birthRow->addStretch();
    grid->addLayout(birthRow, 2, 1, 1, 2);
    auto* hint = new QLabel(QStringLiteral("生日未知可以写预产期"), this);
    hint->setObjectName("birthHint");
    hint->setStyleSheet(QStringLiteral("color: #808080"));
    grid->addWidget(hint, 3, 1, 1, 2);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&E)"), this);
    ok->setObjectName("childSetupOk");
    cancel->setObjectName("childSetupCancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ChildSetupWindow::accept);
    // Cancel only closes, so closeEvent still writes the profile as the ledger holds it.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // A plain window has no default button: Enter saves and Escape cancels here too.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Both Return and keypad Enter run accept from any widget in the window.
        connect(new QShortcut(key, this), &QShortcut::activated, this, &ChildSetupWindow::accept);
    }
    closeOnEscapeAndCloseKey(this);
    auto* buttons = rightAlignedButtons({ok, cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    name_->setFocus();
}

// Reads each list's current text, whether typed or chosen. For an impossible date birthFromLists
// gives nothing, kImpossibleBirth is shown, and the window stays open.
void ChildSetupWindow::accept() {
    const auto birth =
        birthFromLists(year_->currentText().toStdString(), month_->currentText().toStdString(),
                       day_->currentText().toStdString(), hour_->currentText().toStdString());
    if (!birth) {
        dialogs_.showMessage(this, QStringLiteral("提示"), QString::fromUtf8(kImpossibleBirth),
                             MessageIcon::Information);
        return;
    }
    QString name = name_->text();
    // Removes every ASCII space, including those inside the name: "小 明" is saved as "小明".
    name.remove(QLatin1Char(' '));
    // A failed save was already reported by save(); the window stays open and keeps the input.
    if (!save({name.toStdString(), boy_->isChecked() ? "男" : "女", *birth})) return;
    close();
}

bool ChildSetupWindow::save(const ChildProfile& profile) {
    // Passes the path recorded at opening along with the ledger.
    if (Status saved = saveChildProfile(ledger_, ledgerPath_, profile); !saved) {
        dialogs_.showFailure(this, saved.message());
        return false;
    }
    // Set only on success, so a close after a failed save still writes the profile.
    saved_ = true;
    // Also emitted by the write that closeEvent makes.
    emit profileSaved();
    return true;
}

void ChildSetupWindow::closeEvent(QCloseEvent* event) {
    // Closed without saving: the row is written as the ledger holds it, so a
    // ledger without a name is called "宝宝" from now on.
    if (!saved_ && ledger_.path() == ledgerPath_ && ledger_.isOpen()) {
        // Checked before the save, which writes the row as childProfileOf gives it.
        const bool unnamed = ledger_.profile().name.empty();
        // The user who closed it unnamed learns what the ledger is called now:
        // once it is gone, and only while its owner is still shown, so the
        // program's end, which closes it and hides the owner, is not held up.
        QWidget* owner = parentWidget();
        if (save(childProfileOf(ledger_.profile())) && unnamed && !switching_ && owner) {
            // The lambda captures the Dialogs object and the owner, not this window, which deletes
            // itself on close.
            Dialogs& dialogs = dialogs_;
            // Posted with owner as its context object, so it is dropped if the owner is destroyed
            // first; otherwise it runs after this close has finished.
            QTimer::singleShot(0, owner, [&dialogs, owner] {
                if (!owner->isVisible()) return;
                dialogs.showMessage(owner, QStringLiteral("提示"),
                                    QStringLiteral("没有填写宝宝的名字, 这个帐本暂时叫“宝宝”。\n"
                                                   "以后可以在“设置宝宝信息”中修改。"),
                                    MessageIcon::Information);
            });
        }
    }
    // The base handler accepts the event, so the window closes even when the save fails.
    QWidget::closeEvent(event);
}

}  // namespace pennywren
