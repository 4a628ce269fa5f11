/*
 * Lets the user share the ledger that was current when the window opened, or join another
 * computer's share, and shows how sharing stands. Everything shown comes from ShareWatch: fill()
 * picks one of two stacked pages from the watch's session and line, and it runs again on each
 * changed() signal. The actions therefore never redraw the widgets themselves; they hand their
 * result to the watch (adopt, mergeNow, stop, nameThisComputer) or emit joined(). The window
 * closes as soon as another ledger becomes current, so ledgerPath_ stays the ledger on show.
 */
#include "app/ui/share_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/program_state.h"
#include "app/share_home.h"
#include "app/sharing_texts.h"
#include "app/ui/share_watch.h"
#include "platform/global_ids.h"
#include "platform/ui/button_row.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"
#include "sharing/passphrase_strength.h"
#include "sharing/share_description.h"
#include "sharing/share_folder_choice.h"

namespace pennywren {

namespace {

// Deriving the key from a passphrase takes a noticeable moment.
class WaitCursor {
  public:
    // The cursor is set here and restored in the destructor, so the busy cursor ends on every way
    // out of the guarded scope, early returns included; copying is deleted so each set has exactly
    // one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Plain text only, so names, paths and messages containing markup characters show as written
// rather than as rich text.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    return made;
}

}  // namespace

// The switch subscription lives as long as the window: a switch closes it, and WA_DeleteOnClose
// then deletes it.
ShareWindow::ShareWindow(ProgramState& state, ShareWatch& watch, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      watch_(watch),
      dialogs_(dialogs),
      ledgerPath_(state.ledger.path()),
      pages_(new QStackedWidget(this)),
      switchSubscription_(state.ledger.onSwitch([this] { close(); })) {
    setObjectName("shareWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("共享帐本"));
    paintBackground(this);
    closeOnEscapeAndCloseKey(this);
    resize(620, 600);
    // Both pages are built before fill() first runs, since fill() writes into the labels, list and
    // tree that the shared page creates.
    notShared_ = buildNotSharedPage();
    shared_ = buildSharedPage();
    pages_->addWidget(notShared_);
    pages_->addWidget(shared_);
    auto* close = button(QStringLiteral("关闭(&E)"), "closeShareButton", this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(rightAlignedButtons({close}));
    connect(&watch_, &ShareWatch::changed, this, &ShareWindow::fill);
    fill();
    // This is asked each time the window opens; until an answer arrives, watch_.syncthing() is
    // empty.
    watch_.lookAtSyncthing();
}

void ShareWindow::showProblems() {
    // fill() hides the list when there are no problems, so focus moves only when there is
    // something to read.
    if (problems_->isVisible()) problems_->setFocus(Qt::OtherFocusReason);
}

QWidget* ShareWindow::buildNotSharedPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(QStringLiteral("此帐本没有共享。"), page));

    auto* share = new QGroupBox(QStringLiteral("在几台电脑上记同一个帐本"), page);
    auto* shareLayout = new QVBoxLayout(share);
    shareLayout->addWidget(wrappedLabel(
        QStringLiteral(
            "选择一个由同步软件 (例如 Syncthing) 在几台电脑之间同步的文件夹 (也可以是"
            "移动硬盘或网络上的文件夹)。每台电脑把自己的修改加密写入其中, 并合并其他电脑的修改。"),
        share));
    auto* shareInto = button(QStringLiteral("共享到文件夹(&S)..."), "shareIntoButton", share);
    connect(shareInto, &QPushButton::clicked, this, &ShareWindow::shareIntoFolder);
    shareLayout->addWidget(shareInto, 0, Qt::AlignLeft);
    layout->addWidget(share);

    auto* join = new QGroupBox(QStringLiteral("加入另一台电脑共享的帐本"), page);
    auto* joinLayout = new QVBoxLayout(join);
    joinLayout->addWidget(
        wrappedLabel(QStringLiteral("选择同步过来的 Pennywren-... 文件夹, 输入共享密码。"
                                    "共享的帐本将成为这台电脑上的一个新帐本, 当前帐本保持不变。"),
                     join));
    auto* joinButton = button(QStringLiteral("加入共享帐本(&J)..."), "joinShareButton", join);
    connect(joinButton, &QPushButton::clicked, this, &ShareWindow::joinShared);
    joinLayout->addWidget(joinButton, 0, Qt::AlignLeft);
    layout->addWidget(join);
    layout->addStretch();
    return page;
}

QWidget* ShareWindow::buildSharedPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(QStringLiteral("共享文件夹:"), page));
    folder_ = wrappedLabel(QString(), page);
    folder_->setObjectName("shareFolderLabel");
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the path can be copied
    layout->addWidget(folder_);
    status_ = wrappedLabel(QString(), page);
    status_->setObjectName("shareStatusLabel");
    layout->addWidget(status_);
    problems_ = new QListWidget(page);
    problems_->setObjectName("shareProblemList");
    problems_->setAccessibleName(QStringLiteral("共享的问题"));
    problems_->setWordWrap(true);
    // Messages wrap in full instead of being cut with an ellipsis; the height cap keeps a long
    // list from crowding out the computers.
    problems_->setTextElideMode(Qt::ElideNone);
    problems_->setMaximumHeight(110);
    layout->addWidget(problems_);
    syncthing_ = wrappedLabel(QString(), page);
    syncthing_->setObjectName("syncthingLabel");
    layout->addWidget(syncthing_);

    computers_ = new QTreeWidget(page);
    computers_->setObjectName("shareComputerList");
    computers_->setAccessibleName(QStringLiteral("共享的电脑"));
    computers_->setRootIsDecorated(false);
    computers_->setHeaderLabels({QStringLiteral("电脑"), QStringLiteral("最后修改")});
    computers_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    computers_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(computers_, 1);

    auto* name = button(QStringLiteral("这台电脑的名称(&N)..."), "nameComputerButton", page);
    connect(name, &QPushButton::clicked, this, &ShareWindow::nameThisComputer);
    auto* merge = button(QStringLiteral("立即合并(&M)"), "mergeNowButton", page);
    // Merges first, then asks Syncthing again, so one press also refreshes what the window says
    // about Syncthing.
    connect(merge, &QPushButton::clicked, this, [this] {
        watch_.mergeNow();
        watch_.lookAtSyncthing();
    });
    stop_ = button(QStringLiteral("停止共享(&T)..."), "stopShareButton", page);
    connect(stop_, &QPushButton::clicked, this, &ShareWindow::stopSharing);
    layout->addLayout(rightAlignedButtons({name, merge, stop_}));

    auto* other = new QGroupBox(QStringLiteral("在另一台电脑上加入"), page);
    auto* otherLayout = new QVBoxLayout(other);
    steps_ = wrappedLabel(QString(), other);
    steps_->setObjectName("otherComputerSteps");
    steps_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the folder can be copied
    otherLayout->addWidget(steps_);
    layout->addWidget(other);
    return page;
}

// The not-shared page appears only when there is neither a session nor a line. A ledger whose
// sharing could not start has no session but does have a line saying why. It gets a reduced shared
// page: problems show, Stop is disabled, the Syncthing line and the other-computer steps are
// hidden, and the folder reads as unavailable.
void ShareWindow::fill() {
    ShareSession* session = watch_.session();
    const QString line = watch_.line();
    if (!session && line.isEmpty()) {
        pages_->setCurrentWidget(notShared_);
        return;
    }
    pages_->setCurrentWidget(shared_);
    status_->setText(line);
    // Red only while the watch reports a problem; the empty style sheet returns the label to its
    // normal look.
    status_->setStyleSheet(watch_.hasProblem() ? QStringLiteral("color: #b00020") : QString());
    const QStringList problems = watch_.problems();
    problems_->clear();
    problems_->addItems(problems);
    problems_->setVisible(!problems.isEmpty());
    stop_->setEnabled(session != nullptr);
    // Cleared before either early return, so a ledger without a session lists no stale computers.
    computers_->clear();
    syncthing_->setVisible(session != nullptr);
    steps_->parentWidget()->setVisible(session != nullptr);
    if (!session) {
        folder_->setText(QStringLiteral("(现在无法使用)"));
        return;
    }
    folder_->setText(QString::fromStdString(session->folder()));
    syncthing_->setText(QString::fromStdString(syncthingText(watch_.syncthing())));
    steps_->setText(QString::fromStdString(otherComputerSteps(session->folder())));
    const auto computers = session->computers();
    // When the computers cannot be read, their reason replaces the status line and the tree stays
    // empty.
    if (!computers) {
        status_->setText(QString::fromStdString(computers.status().message()));
        return;
    }
    for (const ShareComputer& computer : *computers) {
        auto* row = new QTreeWidgetItem(computers_);
        row->setText(0, QString::fromStdString(computerName(computer)));
        row->setText(1, QString::fromStdString(lastChangeText(computer.lastChangeMillis)));
        // The id sits in the tooltip, so two computers with the same name can still be told apart.
        row->setToolTip(0, QString::fromStdString(computer.id));
    }
}

void ShareWindow::shareIntoFolder() {
    const QString parent = dialogs_.chooseFolder(this, QStringLiteral("选择同步软件同步的文件夹"));
    if (parent.isEmpty()) return;
    QString passphrase;
    // Asks again until the passphrase is judged strong enough, showing the reason after each weak
    // one; an empty answer (cancelling) leaves without sharing.
    for (;;) {
        passphrase = dialogs_.askNewPassphrase(
            this, QStringLiteral("请设置共享密码 (其他电脑加入时要输入)"));
        if (passphrase.isEmpty()) return;
        const Status strong = judgeNewPassphrase(passphrase.toStdString());
        if (strong) break;
        dialogs_.showFailure(this, strong.message());
    }
    // The lambda runs at once, so the wait cursor covers only the sharing call and is gone before
    // any failure box appears.
    auto shared = [&] {
        WaitCursor wait;
        return ShareSession::shareInto(state_.ledger, ledgerPath_, parent.toStdString(),
                                       passphrase.toStdString(), shareHomeOf(state_));
    }();
    if (!shared) return dialogs_.showFailure(this, shared.status().message());
    // The watch takes over the session; from then on the shared page shows once fill() runs.
    watch_.adopt(std::move(shared).value());
}

void ShareWindow::joinShared() {
    const QString chosen =
        dialogs_.chooseFolder(this, QStringLiteral("选择共享帐本的文件夹 (Pennywren-...)"));
    if (chosen.isEmpty()) return;
    // The folder is checked and its description read before any passphrase is asked; each failure
    // ends the join with its message.
    const auto share = shareFolderChosen(chosen.toStdString());
    if (!share) return dialogs_.showFailure(this, share.status().message());
    const auto description = readShareDescription(*share);
    if (!description) return dialogs_.showFailure(this, description.status().message());
    // A share of the newer kind seals its name: it shows once the passphrase opens it.
    const QString passphrase = dialogs_.askText(
        this,
        description->name.empty() ? QStringLiteral("请输入共享帐本的共享密码")
                                  : QStringLiteral("请输入共享帐本[%1]的共享密码")
                                        .arg(QString::fromStdString(description->name)),
        true);
    if (passphrase.isEmpty()) return;
    // joinShare fills this with what it took in; its records count decides nothingReceived below.
    MergeReport taken;
    auto joined = [&] {
        WaitCursor wait;
        return joinShare(*share, passphrase.toStdString(), state_.ledgerFolder(),
                         shareHomeOf(state_), &taken, &state_.ledger);
    }();
    if (!joined) return dialogs_.showFailure(this, joined.status().message());
    // The open ledger took part in the share before and goes on sharing.
    if (state_.ledger.isOpen() && *joined == state_.ledger.path()) return watch_.mergeNow();
    // this-> is needed because the local joined hides the signal of the same name. Example: a join
    // that took in 0 records emits nothingReceived as true.
    emit this->joined(QString::fromStdString(*joined), taken.records == 0);
}

void ShareWindow::stopSharing() {
    // Nothing changes unless the user confirms; a failure to stop is shown in a box.
    if (!dialogs_.askYesNo(this, QStringLiteral("询问"),
                           QStringLiteral("停止共享此帐本吗?\n\n帐本中的记录都会保留。"
                                          "共享文件夹保持原样, 其他电脑不再收到这台电脑的修改。"),
                           MessageIcon::Question)) {
        return;
    }
    if (Status stopped = watch_.stop(); !stopped) dialogs_.showFailure(this, stopped.message());
}

void ShareWindow::nameThisComputer() {
    const QString name =
        dialogs_.askText(this,
                         QStringLiteral("其他电脑怎样称呼这台电脑? (现在: %1)")
                             .arg(QString::fromStdString(thisComputerName(state_.settings()))),
                         false);
    // Cancelling, or an answer of only spaces, keeps the present name; any other text goes on as
    // typed, untrimmed.
    if (name.trimmed().isEmpty()) return;
    if (Status named = watch_.nameThisComputer(name.toStdString()); !named) {
        dialogs_.showFailure(this, named.message());
    }
}

}  // namespace pennywren
