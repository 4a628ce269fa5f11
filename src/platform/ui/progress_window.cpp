/*
 * A modal progress dialog that appears only once an operation has run 300 ms, so quick work shows
 * no window. Its bar counts in thousandths of the share given. Both its button and Escape emit
 * canceled, leaving the closing to the owner.
 */
#include "platform/ui/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/window_style.h"

namespace pennywren {

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 300;

}  // namespace

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    paintBackground(this);
    setMinimumWidth(320);
    bar_->setRange(0, kSteps);
    bar_->setAccessibleName(title);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(cancel, &QPushButton::clicked, this, &ProgressWindow::canceled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    showing_.setSingleShot(true);
    connect(&showing_, &QTimer::timeout, this, &QWidget::show);
    showing_.start(kShowAfterMs);
}

void ProgressWindow::setVisible(bool visible) {
    // Hiding before the delay stops the timer, so the window never pops up after its work is done.
    if (!visible) showing_.stop();
    QDialog::setVisible(visible);
}

void ProgressWindow::setLabel(const QString& text) { label_->setText(text); }

void ProgressWindow::setShare(double share) {
    bar_->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * kSteps));
}

// Returns the stored thousandths: setShare(0.4567) stores 456 and reads back 0.456.
double ProgressWindow::share() const { return static_cast<double>(bar_->value()) / kSteps; }

void ProgressWindow::reject() { emit canceled(); }

}  // namespace pennywren
