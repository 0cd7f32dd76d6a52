#include "window/port_chooser.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStylePainter>

#include "window/classic_font.h"

namespace velmora {

namespace {

// Room beside the longest entry in the open list, for the frame and a scroll bar.
constexpr int kPopupMarginPx = 32;

// Where an item keeps what the session opens, and the closed box's text. The open list shows
// the display text.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kShortNameRole = Qt::UserRole + 1;

}  // namespace

PortChooser::PortChooser(QWidget* parent) : QComboBox(parent), m_source(SystemSerialPorts) {
    setEditable(false);
    // The closed box shows a short name: the tooltip gives the whole path.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int position) { setToolTip(labels(position).toolTip); });
    QList<Item> standard;
    for (const QString& entry : StandardPortEntries()) {
        standard << ItemFor(entry);
    }
    SetItems(standard, QString());
}

void PortChooser::setSystemPortSource(PortSource source) {
    m_source = std::move(source);
}

PortChooser::Item PortChooser::ItemFor(const QString& entry, const SerialPortFacts* facts) {
    Item item{entry, {}};
    if (StandardPortEntries().contains(entry)) {
        // The four standard entries read as they always have; the tooltip names the device.
        item.labels = PortLabels{entry, entry, PortDevice(entry)};
    } else if (facts != nullptr) {
        item.labels = LabelsFor(entry, facts->manufacturer, facts->description);
    } else {
        item.labels = LabelsFor(entry);
    }
    return item;
}

QStringList PortChooser::entries() const {
    QStringList list;
    for (int i = 0; i < count(); ++i) {
        list << entry(i);
    }
    return list;
}

QString PortChooser::entry(int position) const {
    return itemData(position, kEntryRole).toString();
}

PortLabels PortChooser::labels(int position) const {
    return PortLabels{itemData(position, kShortNameRole).toString(), itemText(position),
                      itemData(position, Qt::ToolTipRole).toString()};
}

QList<PortChooser::Item> PortChooser::Items() const {
    QList<Item> items;
    for (int i = 0; i < count(); ++i) {
        items << Item{entry(i), labels(i)};
    }
    return items;
}

int PortChooser::Find(const QString& entry) const {
    return findData(entry, kEntryRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void PortChooser::refreshPorts() {
    const int selectedPosition = currentIndex();
    const QString selected = entry(selectedPosition);

    QList<Item> items;
    QStringList listed;
    auto add = [&](const Item& item) {
        if (!item.entry.isEmpty() && !listed.contains(item.entry)) {
            items << item;
            listed << item.entry;
        }
    };
    for (const QString& standard : StandardPortEntries()) {
        add(ItemFor(standard));
    }
    for (const SerialPortFacts& port : m_source()) {
        add(ItemFor(port.device, &port));
    }
    // A port that went away while selected stays, as it was shown, until the user picks
    // another one.
    if (!m_pinned.contains(selected)) {
        add(Item{selected, labels(selectedPosition)});
    }
    for (const QString& pinned : m_pinned) {
        add(ItemFor(pinned));
    }

    SetItems(items, selected);
    if (selectedPosition >= 0 && currentIndex() != selectedPosition) {
        emit selectionMoved();
    }
}

int PortChooser::addPinnedEntry(const QString& entry) {
    if (!m_pinned.contains(entry)) {
        m_pinned << entry;
    }
    const int position = Find(entry);
    return position >= 0 ? position : Append(ItemFor(entry));
}

void PortChooser::showPopup() {
    refreshPorts();
    FitPopupWidth();
    QComboBox::showPopup();
}

void PortChooser::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            refreshPorts();
            break;
        default:
            break;
    }
    QComboBox::keyPressEvent(event);
}

void PortChooser::wheelEvent(QWheelEvent* event) {
    refreshPorts();
    QComboBox::wheelEvent(event);
}

void PortChooser::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with the short name in place of the list's text. The name
    // is drawn here rather than by the style's label, which some styles (Adwaita) pad further
    // inside the field than the field's own rectangle says: drawn so, it has the room
    // TextRoom() measures, in every style.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect room = field.adjusted(kComboTextInset, 0, -kComboTextInset, 0);
    painter.setClipRect(room);
    painter.setFont(shownFont());
    style()->drawItemText(
        &painter, room,
        QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter), palette(),
        isEnabled(), shownText(), QPalette::Text);
}

QFont PortChooser::shownFont() const {
    return FittedFont(font(), labels(currentIndex()).shortName, TextRoom(this),
                      Fitting::ShrinkThenNarrow);
}

QString PortChooser::shownText() const {
    const QString name = labels(currentIndex()).shortName;
    const QFontMetrics metrics(shownFont());
    const int room = TextRoom(this);
    // The fitted font holds the name to the room in whole pixels; the ellipsis only where
    // even that font is too wide.
    if (metrics.horizontalAdvance(name) <= room) {
        return name;
    }
    return metrics.elidedText(name, Qt::ElideRight, room);
}

void PortChooser::SetItems(const QList<Item>& items, const QString& selected) {
    if (items == Items()) {
        return;
    }
    // Rebuilding the list is no choice of the user's: it raises no selection event.
    const QSignalBlocker blocker(this);
    clear();
    for (const Item& item : items) {
        Append(item);
    }
    if (!selected.isEmpty()) {
        setCurrentIndex(Find(selected));
    }
    setToolTip(labels(currentIndex()).toolTip);
}

int PortChooser::Append(const Item& item) {
    addItem(item.labels.listText);
    const int position = count() - 1;
    setItemData(position, item.entry, kEntryRole);
    setItemData(position, item.labels.shortName, kShortNameRole);
    setItemData(position, item.labels.toolTip, Qt::ToolTipRole);
    return position;
}

void PortChooser::FitPopupWidth() {
    // The chooser itself is narrow; the open list is as wide as its longest text. Done as the
    // list opens: the list's widgets are only built then.
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    }
    view()->setMinimumWidth(widest + kPopupMarginPx);
}

}  // namespace velmora
