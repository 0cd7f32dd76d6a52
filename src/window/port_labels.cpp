#include "window/port_labels.h"

#include "link/port_names.h"

namespace velmora {

namespace {

// "QinHeng Electronics" and "CH340 serial converter" make one phrase; a product named
// after its maker is not named twice.
QString AdapterText(const QString& manufacturer, const QString& description) {
    const QString maker = manufacturer.simplified();
    const QString product = description.simplified();
    if (maker.isEmpty() || product.contains(maker, Qt::CaseInsensitive)) {
        return product;
    }
    if (product.isEmpty()) {
        return maker;
    }
    return maker + QLatin1Char(' ') + product;
}

}  // namespace

PortLabels LabelsFor(const QString& device, const QString& manufacturer,
                     const QString& description) {
    const QString adapter = AdapterText(manufacturer, description);
    PortLabels labels;
    labels.shortName = ShortPortName(device);
    labels.listText = adapter.isEmpty() ? device : device + QStringLiteral(" \u2014 ") + adapter;
    labels.toolTip = device;
    return labels;
}

}  // namespace velmora
