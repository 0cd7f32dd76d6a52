#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

namespace velmora {

// The port chooser: "COM1" to "COM4" first, then every further serial port the system
// reports, then the devices given by hand (--port). The user picks an entry and cannot type.
// The system's ports are read again each time the list opens, so an adapter plugged in while
// the program runs shows up without a restart.
class PortChooser final : public QComboBox {
    Q_OBJECT

public:
    using PortSource = std::function<QStringList()>;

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

    QStringList entries() const;

    void showPopup() override;

signals:
    // The selected entry stands at another position after a re-read of the ports.
    void selectionMoved();

private:
    void SetEntries(const QStringList& entries, const QString& selected);
    void FitPopupWidth();

    PortSource m_source;
    QStringList m_pinned;
};

}  // namespace velmora
