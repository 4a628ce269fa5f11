#include "entries/ui/range_panel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "platform/ui/date_typing.h"
#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

QDate qtDate(const DateTime& t) { return QDate(t.year, t.month, t.day); }
DateTime dateOf(const QDate& d) { return {d.year(), d.month(), d.day(), 0, 0, 0}; }

}  // namespace

RangePanel::RangePanel(QWidget* parent)
    : QFrame(parent),
      months_(new QComboBox(this)),
      start_(new QDateEdit(this)),
      end_(new QDateEdit(this)) {
    setObjectName("rangePanel");
    setFrameShape(QFrame::StyledPanel);
    paintBackground(this);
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
    up->setGeometry(162, 28, 18, 12);
    down->setGeometry(162, 40, 18, 12);
    auto* monthOk = new QPushButton(QStringLiteral("确定"), this);
    monthOk->setObjectName("monthOk");
    monthOk->setGeometry(190, 27, 60, 26);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, 58, 310, 4);

    auto* rangeCaption = new QLabel(QStringLiteral("请选择日期范围"), this);
    rangeCaption->setGeometry(10, 64, 200, 18);
    rangeCaption->setBuddy(start_);
    for (QDateEdit* edit : {start_, end_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        acceptTypedDigits(edit);
    }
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
    rangeOk->setGeometry(250, 83, 60, 26);

    auto* close = new QToolButton(this);
    close->setObjectName("rangeClose");
    close->setText(QStringLiteral("x"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    close->setGeometry(306, 2, 20, 20);

    connect(up, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(down, &QToolButton::clicked, this, [this] { stepMonth(1); });
    connect(monthOk, &QPushButton::clicked, this, &RangePanel::monthChosen);
    connect(rangeOk, &QPushButton::clicked, this, &RangePanel::rangeChosen);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
}

void RangePanel::setMonthKeys(const std::vector<std::string>& keys) {
    months_->clear();
    for (const std::string& key : keys) months_->addItem(QString::fromStdString(key));
    if (!keys.empty()) months_->setCurrentIndex(0);
}

void RangePanel::setRange(const DateTime& from, const DateTime& to) {
    start_->setDate(qtDate(from));
    end_->setDate(qtDate(to));
}

QString RangePanel::chosenMonth() const { return months_->currentText(); }
DateTime RangePanel::rangeStart() const { return dateOf(start_->date()); }
DateTime RangePanel::rangeEnd() const { return dateOf(end_->date()); }
void RangePanel::focusRangeEnd() { end_->setFocus(); }

void RangePanel::stepMonth(int step) {
    const int current = months_->currentIndex();
    const int next = current + step;
    if (current < 0 || next < 0 || next >= months_->count()) return;
    months_->setCurrentIndex(next);
}

}  // namespace pennywren
