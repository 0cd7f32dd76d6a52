/*
 * Has a screen reader speak chosen labels. Marking a label sets a property that the factory looks
 * for when Qt asks for an accessible interface. Speaking stores the words as the accessible name,
 * which that interface hands back.
 */
#include "window/spoken_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace velmora {

namespace {

// Marks the labels that are spoken panels, for the accessibility factory.
constexpr char kSpokenProperty[] = "velmoraSpokenPanel";

class SpokenPanelAccessible final : public QAccessibleWidget {
public:
    explicit SpokenPanelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<QLabel*>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* SpokenPanelFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label == nullptr || !label->property(kSpokenProperty).toBool()) {
        // Null leaves the object to Qt's other factories.
        return nullptr;
    }
    return new SpokenPanelAccessible(label);
}

}  // namespace

void MakeSpokenPanel(QLabel* panel) {
    static const bool installed = [] {
        QAccessible::installFactory(SpokenPanelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Set before the label's interface is first asked for, since Qt caches the one it makes.
    panel->setProperty(kSpokenProperty, true);
}

void SpeakPanel(QLabel* panel, const QString& spoken) {
    if (spoken == panel->accessibleName()) {
        return;
    }
    panel->setAccessibleName(spoken);
    // The empty name is already stored, so the same words spoken before will be announced again.
    if (spoken.isEmpty()) {
        return;
    }
    QAccessibleEvent shown(panel, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString NameFromLabel(const QString& label) {
    QString name = label.trimmed();
    // "Port ::" becomes "Port :", then "Port".
    while (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
        name = name.trimmed();
    }
    return name;
}

}  // namespace velmora
