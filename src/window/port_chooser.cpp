#include "window/port_chooser.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QSignalBlocker>

#include "link/port_names.h"

namespace velmora {

namespace {

// Room beside the longest entry in the open list, for the frame and a scroll bar.
constexpr int kPopupMarginPx = 32;

}  // namespace

PortChooser::PortChooser(QWidget* parent) : QComboBox(parent), m_source(SystemSerialPorts) {
    setEditable(false);
    // A device path may be longer than the chooser is wide.
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
    SetEntries(StandardPortEntries() + m_source(), QString());
}

void PortChooser::setSystemPortSource(PortSource source) {
    m_source = std::move(source);
}

QStringList PortChooser::entries() const {
    QStringList list;
    for (int i = 0; i < count(); ++i) {
        list << itemText(i);
    }
    return list;
}

void PortChooser::refreshPorts() {
    const int selectedPosition = currentIndex();
    const QString selected = currentText();

    QStringList list = StandardPortEntries();
    auto add = [&list](const QString& entry) {
        if (!entry.isEmpty() && !list.contains(entry)) {
            list << entry;
        }
    };
    for (const QString& port : m_source()) {
        add(port);
    }
    // A port that went away while selected stays until the user picks another one.
    if (!m_pinned.contains(selected)) {
        add(selected);
    }
    for (const QString& entry : m_pinned) {
        add(entry);
    }

    SetEntries(list, selected);
    if (selectedPosition >= 0 && currentIndex() != selectedPosition) {
        emit selectionMoved();
    }
}

int PortChooser::addPinnedEntry(const QString& entry) {
    if (!m_pinned.contains(entry)) {
        m_pinned << entry;
    }
    int position = findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position < 0) {
        addItem(entry);
        position = count() - 1;
        FitPopupWidth();
    }
    return position;
}

void PortChooser::showPopup() {
    refreshPorts();
    QComboBox::showPopup();
}

void PortChooser::SetEntries(const QStringList& list, const QString& selected) {
    if (list == entries()) {
        return;
    }
    // Rebuilding the list is no choice of the user's: it raises no selection event.
    const QSignalBlocker blocker(this);
    clear();
    addItems(list);
    if (!selected.isEmpty()) {
        setCurrentIndex(findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    FitPopupWidth();
}

void PortChooser::FitPopupWidth() {
    // The chooser itself is narrow; the open list is as wide as its longest device path.
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    }
    view()->setMinimumWidth(widest + kPopupMarginPx);
}

}  // namespace velmora
