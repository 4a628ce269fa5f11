/*
 * Shows the child's profile figures and the ledger's totals in a grid beside a photo button, for
 * the ledger that was current when the window was built. The constructor makes one value label per
 * kRows entry and keys it by object name in values_. fill() reloads every figure and the photo,
 * and runs again whenever a change touches entries. Name, sex and birth are links that emit
 * setupRequested; the other values are plain figures that take focus. Choosing a photo decodes the
 * file on a worker thread, then stores it on the GUI thread and redraws the frame.
 */
#include "family/ui/child_profile_window.h"

#include <QFile>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include "family/child_profile.h"
#include "family/ui/child_photo.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/figure_label.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// The size the photo is scaled into and the button's icon size; the button itself is 8 pixels
// wider and taller.
constexpr QSize kPhotoFrame(240, 300);

// One figure row: its caption; the object name its value label gets, by which values_ and
// captionOf find it; and whether the value is a link to the setup window.
struct Row {
    const char* caption;
    const char* name;
    bool opensSetup;
};

// Rows in display order; only the first three open the setup window.
constexpr Row kRows[] = {
    {"姓名", "childNameValue", true},      {"性别", "childSexValue", true},
    {"生日", "childBirthValue", true},     {"成长信息", "childGrowthValue", false},
    {"统计天数", "dayCountValue", false},  {"总消费", "totalExpenseValue", false},
    {"总收入", "totalIncomeValue", false}, {"日均消费", "dailyExpenseValue", false},
};

// Matches the label's object name against kRows, so it works only once that name is set; gives an
// empty caption for a label that belongs to no row.
QString captionOf(const QLabel* value) {
    for (const Row& row : kRows) {
        if (value->objectName() == QLatin1String(row.name)) return QString::fromUtf8(row.caption);
    }
    return {};
}

// Shows a figure with its caption: as plain text on plain-text labels, otherwise HTML-escaped
// inside a link. The text format was set in the constructor from opensSetup.
void setValue(QLabel* value, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    const QString caption = captionOf(value);
    if (value->textFormat() == Qt::PlainText) return showFigure(value, caption, shown);
    showFigure(
        value, caption,
        QStringLiteral("<a href=\"setup\" style=\"color: #1a56a8; text-decoration: none\">") +
            shown.toHtmlEscaped() + QStringLiteral("</a>"));
    // Example: caption 姓名 and figure 小明 are spoken as "姓名 小明".
    value->setAccessibleName(caption + QLatin1Char(' ') + shown);  // the figure, not its markup
}

}  // namespace

ChildProfileWindow::ChildProfileWindow(CurrentLedger& ledger, Dialogs& dialogs, const Clock& clock,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      ledger_(ledger),
      ledgerPath_(ledger.path()),
      dialogs_(dialogs),
      clock_(clock),
      photo_(new QToolButton(this)),
      switchSubscription_(ledger.onSwitch([this] { close(); })),
      changesSubscription_(ledger.onEntriesChanged([this](const EntryChanges& changes) {
          // Only changes that touch entries can alter the figures, so any other change skips the
          // refill.
          if (changes.touchesEntries()) fill();
      })) {
    setObjectName("childProfileWindow");
    // Closing also deletes the window, so the switch callback both closes and destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);
    closeOnEscapeAndCloseKey(this);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    int line = 0;
    for (const Row& row : kRows) {
        const QString caption = QString::fromUtf8(row.caption);
        grid->addWidget(new QLabel(caption + QStringLiteral(":"), this), line, 0);
        // Figures are Tab stops of their own, so a screen reader speaks each.
        QLabel* value = row.opensSetup ? new QLabel(this) : new FigureLabel(this);
        if (row.opensSetup) {
            // A link the keyboard reaches too: a click changes the value.
            value->setTextFormat(Qt::RichText);
            value->setTextInteractionFlags(Qt::TextBrowserInteraction);
            value->setToolTip(QStringLiteral("设置宝宝信息"));
            // Any activated link emits setupRequested; the href "setup" that setValue writes is
            // never read.
            connect(value, &QLabel::linkActivated, this, &ChildProfileWindow::setupRequested);
        } else {
            value->setTextFormat(Qt::PlainText);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value->setFocusPolicy(Qt::StrongFocus);  // which the flags above had taken away
        }
        value->setObjectName(row.name);
        grid->addWidget(value, line++, 1, Qt::AlignLeft);
        // fill() reaches each label through these same row names.
        values_[row.name] = value;
    }
    // A stretching row below the last figure keeps the rows packed at the top.
    grid->setRowStretch(line, 1);

    photo_->setObjectName("childPhoto");
    photo_->setAccessibleName(QStringLiteral("宝宝照片"));
    photo_->setToolTip(QStringLiteral("设置照片"));
    photo_->setFixedSize(kPhotoFrame + QSize(8, 8));
    photo_->setIconSize(kPhotoFrame);
    photo_->setCursor(Qt::PointingHandCursor);
    connect(photo_, &QToolButton::clicked, this, &ChildProfileWindow::choosePhoto);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addLayout(grid, 1);
    layout->addWidget(photo_, 0, Qt::AlignTop);
    resize(560, 360);
    // The first fill happens at opening; later ones come from entry changes or from callers.
    fill();
}

void ChildProfileWindow::fill() {
    const auto totals = computeLedgerTotals(ledger_.cursor(), clock_.now());
    // A failure is reported, but the window still fills with empty totals, so the profile figures
    // still appear.
    if (!totals) dialogs_.showFailure(this, totals.status().message());
    const ChildFigures figures = childFigures(childProfileOf(ledger_.profile()),
                                              totals ? *totals : LedgerTotals{}, clock_.now());
    setWindowTitle(QString::fromStdString(figures.caption));
    setValue(values_["childNameValue"], figures.name);
    setValue(values_["childSexValue"], figures.sex);
    setValue(values_["childBirthValue"], figures.birth);
    setValue(values_["childGrowthValue"], figures.growth);
    setValue(values_["dayCountValue"], figures.dayCount);
    setValue(values_["totalExpenseValue"], figures.expense);
    setValue(values_["totalIncomeValue"], figures.income);
    setValue(values_["dailyExpenseValue"], figures.dailyExpense);
    // The photo is reloaded from the ledger on every fill.
    showPhoto();
}

void ChildProfileWindow::showPhoto() {
    const auto stored = readChildPhoto(ledger_.cursor());
    // A failed read is reported and leaves the frame empty, as does stored data that holdsPhoto
    // rejects.
    if (!stored) dialogs_.showFailure(this, stored.status().message());
    QPixmap picture;
    if (stored && holdsPhoto(*stored)) {
        // Copies the stored bytes into a QByteArray for Qt's reader; bytes that are no picture
        // give a null pixmap and so an empty frame.
        picture = photoForFrame(
            QByteArray(reinterpret_cast<const char*>(stored->data()), qsizetype(stored->size())),
            kPhotoFrame);
    }
    photo_->setIcon(QIcon(picture));
    // Without a picture the frame asks for one.
    photo_->setText(picture.isNull() ? QStringLiteral("设置照片") : QString());
    photo_->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // A photo is drawn on the window itself, so what it leaves transparent
    // shows the window through, not a button's face.
    photo_->setAutoRaise(!picture.isNull());
}

void ChildProfileWindow::choosePhoto() {
    const QString path =
        dialogs_.chooseFileToOpen(this, QStringLiteral("设置照片"), photoFileFilter());
    // An empty path means the chooser was cancelled.
    if (path.isEmpty()) return;
    // A photo of tens of megapixels takes a second or two to decode: the
    // window stays usable meanwhile, and the frame says what it is doing.
    photo_->setEnabled(false);
    // The button was just disabled, so no second read can start while this one runs; this text
    // stays until storePhoto redraws the frame.
    photo_->setText(QStringLiteral("正在读取照片..."));
    photo_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The watcher is a child of the window and goes with it; the finished handler also schedules
    // its deletion.
    auto* reading = new QFutureWatcher<Result<QByteArray>>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, path] {
        // deleteLater waits for the event loop, so result() below still reads a live watcher.
        reading->deleteLater();
        photo_->setEnabled(true);
        storePhoto(path, reading->result());
    });
    // The worker captures only the path by value and touches no widget or ledger; the store runs
    // back on the GUI thread in the handler above.
    reading->setFuture(QtConcurrent::run([path]() -> Result<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that will not open gives an I/O error, which is shown as a failure, not as a
            // refusal.
            return Status::ioError("无法读取文件 " + path.toStdString());
        }
        return photoToStore(file);
    }));
}

void ChildProfileWindow::storePhoto(const QString& path, const Result<QByteArray>& photo) {
    // A failed read passes its status straight through, so errors from reading and errors from
    // storing are handled alike below. The store is given the path recorded at opening.
    const Status stored =
        photo ? storeChildPhoto(ledger_, ledgerPath_, Blob(photo->begin(), photo->end()))
              : photo.status();
    showPhoto();  // the frame is itself again before any message
    if (stored) return;
    // Refusals, such as an unreadable picture or one too large to decode, are plain notices
    // prefixed with the file's path; any other status is shown as a failure.
    if (stored.code() != StatusCode::Refused) return dialogs_.showFailure(this, stored.message());
    dialogs_.showMessage(this, QStringLiteral("提示"),
                         path + QStringLiteral(" ") + QString::fromStdString(stored.message()),
                         MessageIcon::Information);
}

}  // namespace pennywren
