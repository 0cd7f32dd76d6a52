#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <functional>

#include "link/port_names.h"
#include "window/port_labels.h"

namespace velmora {

// The port chooser: "COM1" to "COM4" first, then every further serial port the system
// reports, then the devices given by hand (--port). The user picks an entry and cannot type.
//
// An entry is what the session opens: "COM1" to "COM4" or a device path. The closed box
// shows its short name ("ttyUSB0"), which fits the narrow box; the open list shows the whole
// path and what the system knows of the adapter; the tooltip shows the whole path.
//
// The system's ports are read only when the user goes to them (asking the system's device
// database takes longer than building the whole window): each time the list opens, and
// before the keys or the wheel move the selection of the closed box. An adapter plugged in
// while the program runs shows up without a restart.
class PortChooser final : public QComboBox {
    Q_OBJECT

public:
    using PortSource = std::function<QList<SerialPortFacts>()>;

    explicit PortChooser(QWidget* parent = nullptr);

    // Where the further ports come from: the system by default, a list in tests. Takes effect
    // at the next re-read.
    void setSystemPortSource(PortSource source);

    // Reads the system's ports again. The four standard entries, the devices given by hand
    // and the selected entry stay; the selection keeps its entry. Emits selectionMoved() when
    // that entry now stands at another position.
    void refreshPorts();

    // Adds a device given by hand after the other entries (unless it is listed already) and
    // keeps it across re-reads. Returns its position. Does not select it.
    int addPinnedEntry(const QString& entry);

    // The entries in order, and the one at a position (empty outside the list).
    QStringList entries() const;
    QString entry(int position) const;

    // The texts of the entry at a position, as the closed box, the open list and the tooltip
    // show them.
    PortLabels labels(int position) const;

    // The font the closed box draws its short name in: the chooser's own, made smaller or
    // narrower where the name would not fit ("ttyUSB0", or any name in a wide face). A name
    // too long even then ("ttyUSB10" in a wide face) is cut short with an ellipsis: the
    // tooltip gives the whole path.
    QFont shownFont() const;
    QString shownText() const;

    void showPopup() override;

signals:
    // The selected entry stands at another position after a re-read of the ports.
    void selectionMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Item {
        QString entry;
        PortLabels labels;

        bool operator==(const Item&) const = default;
    };

    QList<Item> Items() const;
    void SetItems(const QList<Item>& items, const QString& selected);
    int Find(const QString& entry) const;
    int Append(const Item& item);
    void FitPopupWidth();
    static Item ItemFor(const QString& entry, const SerialPortFacts* facts = nullptr);

    PortSource m_source;
    QStringList m_pinned;
};

}  // namespace velmora
