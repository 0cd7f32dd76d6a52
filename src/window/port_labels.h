#pragma once

#include <QString>

namespace velmora {

// How a port shows in the chooser.
struct PortLabels {
    QString shortName;  // the closed box: "ttyUSB0", "pts/3"
    QString listText;   // the open list: the whole path and the adapter, if known
    QString toolTip;    // the whole path

    bool operator==(const PortLabels&) const = default;
};

// The chooser's texts for a device and what the system knows of its adapter.
PortLabels LabelsFor(const QString& device, const QString& manufacturer = QString(),
                     const QString& description = QString());

}  // namespace velmora
