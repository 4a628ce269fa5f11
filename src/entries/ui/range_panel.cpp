/*
 * A panel offering two ways to narrow the entry list: a month picked from a combo box, which the
 * up and down buttons step through, and a start and end date in two DateBoxes. It holds no filter
 * itself. monthChosen, rangeChosen and closed tell the owner, which reads chosenMonth, rangeStart
 * and rangeEnd and may call refuseUnreadableDate first. Every child sits at fixed geometry inside
 * a 330 by 118 panel, and an event filter on the three boxes turns Enter into the matching choice.
 */
#include "entries/ui/range_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "ledger/ui/date_box.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

// Only key presses count; any other event gives false.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

RangePanel::RangePanel(QWidget* parent)
    : QWidget(parent),
      months_(new QComboBox(this)),
      start_(new DateBox(DateBox::Precision::Day, this)),
      end_(new DateBox(DateBox::Precision::Day, this)) {
    setObjectName("rangePanel");
    setAccessibleName(QStringLiteral("指定日期范围显示"));
    paintBackground(this);
    // The fixed size matches the fixed child geometry, with the widest row ending at the range
    // button, 250 + 60 = 310.
    resize(330, 118);

    auto* monthCaption = new QLabel(QStringLiteral("请选择具体月份"), this);
    monthCaption->setGeometry(10, 8, 200, 18);
    monthCaption->setBuddy(months_);
    months_->setObjectName("monthChoice");
    months_->setAccessibleName(QStringLiteral("请选择具体月份"));
    months_->setGeometry(10, 28, 150, 24);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setObjectName("monthUp");
    down->setObjectName("monthDown");
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setAccessibleName(QStringLiteral("上一个月份"));
    down->setAccessibleName(QStringLiteral("下一个月份"));
    // The month list's own arrow keys do the same from the keyboard.
    up->setFocusPolicy(Qt::NoFocus);
    down->setFocusPolicy(Qt::NoFocus);
    up->setGeometry(162, 28, 18, 12);
    down->setGeometry(162, 40, 18, 12);
    auto* monthOk = new QPushButton(QStringLiteral("确定"), this);
    monthOk->setObjectName("monthOk");
    monthOk->setAccessibleName(QStringLiteral("显示所选月份"));
    monthOk->setToolTip(QStringLiteral("显示所选月份的记录"));
    monthOk->setGeometry(190, 27, 60, 26);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, 58, 310, 4);

    auto* rangeCaption = new QLabel(QStringLiteral("请选择日期范围"), this);
    rangeCaption->setGeometry(10, 64, 200, 18);
    rangeCaption->setBuddy(start_);
    start_->setObjectName("rangeStart");
    end_->setObjectName("rangeEnd");
    start_->setAccessibleName(QStringLiteral("开始日期"));
    end_->setAccessibleName(QStringLiteral("结束日期"));
    start_->setGeometry(10, 84, 105, 24);
    auto* to = new QLabel(QStringLiteral("至"), this);
    to->setGeometry(120, 84, 16, 24);
    end_->setGeometry(138, 84, 105, 24);
    auto* rangeOk = new QPushButton(QStringLiteral("确定"), this);
    rangeOk->setObjectName("rangeOk");
    rangeOk->setAccessibleName(QStringLiteral("显示日期范围"));
    rangeOk->setToolTip(QStringLiteral("显示日期范围内的记录"));
    rangeOk->setGeometry(250, 83, 60, 26);

    auto* close = new QToolButton(this);
    close->setObjectName("rangeClose");
    close->setText(QStringLiteral("x"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setToolTip(QStringLiteral("关闭 (Esc)"));
    close->setAutoRaise(true);
    close->setGeometry(306, 2, 20, 20);

    // Tab goes month, month OK, start, end, range OK, close; the step buttons are left out because
    // they take no focus.
    setTabOrder(months_, monthOk);
    setTabOrder(monthOk, start_);
    setTabOrder(start_, end_);
    setTabOrder(end_, rangeOk);
    setTabOrder(rangeOk, close);
    for (QWidget* box : {static_cast<QWidget*>(months_), static_cast<QWidget*>(start_),
                         static_cast<QWidget*>(end_)}) {
        // The filter sees Enter before the boxes handle it.
        box->installEventFilter(this);
    }

    connect(up, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(down, &QToolButton::clicked, this, [this] { stepMonth(1); });
    connect(monthOk, &QPushButton::clicked, this, &RangePanel::monthChosen);
    connect(rangeOk, &QPushButton::clicked, this, &RangePanel::rangeChosen);
    connect(close, &QToolButton::clicked, this, &RangePanel::closePanel);
}

void RangePanel::open() {
    show();
    raise();
    // Opening puts the focus on the month list, so keyboard use starts there.
    months_->setFocus(Qt::PopupFocusReason);
}

void RangePanel::closePanel() {
    // The panel is only hidden, so open() shows it again with its choices kept.
    hide();
    emit closed();
}

bool RangePanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter shows what the box beside the focus picks, as its "确定" does.
    if (isEnter(event) && !(watched == months_ && months_->view()->isVisible())) {
        if (watched == months_) {
            emit monthChosen();
        } else {
            emit rangeChosen();
        }
        // The key is consumed, so the box does not also act on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RangePanel::keyPressEvent(QKeyEvent* event) {
    // Escape reaching the panel from a focused child closes it, just as the x button does.
    if (event->key() == Qt::Key_Escape) return closePanel();
    QWidget::keyPressEvent(event);
}

void RangePanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // The -1 adjustment keeps the outline's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RangePanel::setMonthKeys(const std::vector<std::string>& keys) {
    months_->clear();
    for (const std::string& key : keys) months_->addItem(QString::fromStdString(key));
    // The first key becomes current. With no keys the index stays -1, and chosenMonth gives empty
    // text.
    if (!keys.empty()) months_->setCurrentIndex(0);
}

void RangePanel::setRange(const DateTime& from, const DateTime& to) {
    start_->setDateTime(from);
    end_->setDateTime(to);
}

QString RangePanel::chosenMonth() const { return months_->currentText(); }
std::optional<DateTime> RangePanel::rangeStart() const { return start_->dateTime(); }
std::optional<DateTime> RangePanel::rangeEnd() const { return end_->dateTime(); }
void RangePanel::focusRangeEnd() { end_->setFocus(); }
// The first unreadable box, start before end, takes the focus and gives its message; when both are
// readable the result is an empty QString.
QString RangePanel::refuseUnreadableDate() {
    for (DateBox* box : {start_, end_}) {
        if (box->isReadable()) continue;
        box->setFocus();
        return box->unreadableMessage();
    }
    return {};
}

void RangePanel::stepMonth(int step) {
    const int current = months_->currentIndex();
    const int next = current + step;
    // Stepping stops at both ends. With three months at index 2, a step of +1 gives 3, and nothing
    // changes. No current month is also ignored. Up steps toward index 0.
    if (current < 0 || next < 0 || next >= months_->count()) return;
    months_->setCurrentIndex(next);
}

}  // namespace pennywren
