#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/anchoring.h"

namespace pennywren {

// Keeps registered controls at their distances to the chosen edges of their
// parent on every resize of the parent, before the parent's own handling.
// One per parent; it lives and dies with the parent.
class AnchoredLayout : public QObject {
    Q_OBJECT
  public:
    static AnchoredLayout* of(QWidget* parent);
    void registerControl(QWidget* control, AnchorFlags flags);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit AnchoredLayout(QWidget* parent);
    void apply();

    struct Anchored {
        QPointer<QWidget> control;
        AnchorEntry entry;
    };
    QWidget* parent_;
    std::vector<Anchored> entries_;
};

// Registers the control with an anchoring kind 1 to 6; other kinds register nothing.
void anchorControl(QWidget* control, int kind);
// Registers the control with the edges it keeps its distance to.
void anchorControl(QWidget* control, AnchorFlags flags);

}  // namespace pennywren
