/*
 * Makes screen readers name a drop-down list by its accessible name or its label, and read its
 * current text as the value, by installing a factory that Qt asks for an object's interface. The
 * factory answers only for the class name QComboBox and returns null otherwise, which leaves other
 * widgets to Qt. The interface also lists the popup list and, for an editable box, its line as
 * children, and both of its actions open the popup.
 */
#include "platform/ui/combo_names.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace pennywren {

namespace {

class NamedComboBox : public QAccessibleWidget {
  public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QLatin1String("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return name();
            case QAccessible::Value:
                // An editable box reports the typed line, which need not match any item.
                return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }

    // As Qt's own: the list that pops up, then the line of an editable one.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable()) {
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction()) {
            box()->showPopup();
        }
    }

  private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString name() const {
        if (!box()->accessibleName().isEmpty()) return box()->accessibleName();
        // Without an accessible name, the first related QLabel gives it: "&Year:" loses the
        // mnemonic ampersand and the colon to become "Year".
        for (const auto& [label, relation] : relations(QAccessible::Label)) {
            if (auto* shown = qobject_cast<QLabel*>(label->object())) {
                return shown->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
            }
        }
        return {};
    }
};

QAccessibleInterface* namedComboBoxes(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    // A null interface lets Qt fall back to its other factories and its default.
    return box ? new NamedComboBox(box) : nullptr;
}

}  // namespace

void nameDropDownListsByTheirLabels() { QAccessible::installFactory(namedComboBoxes); }

}  // namespace pennywren
