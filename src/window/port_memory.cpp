#include "window/port_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "link/port_names.h"

namespace velmora {

namespace {

constexpr char kPortKey[] = "Port/LastChosen";

// Far more than an entry and its group take: a larger file is not the program's and is
// not read.
constexpr qint64 kLargestFile = 64 * 1024;

// Longer than any path the system opens (PATH_MAX).
constexpr int kLongestEntry = 4096;

bool ReadableSettings(const QString& file) {
    const QFileInfo info(file);
    return info.exists() && info.isFile() && info.size() <= kLargestFile;
}

// An entry as the chooser has them: a standard one, or a device path. Anything else was
// written by hand or by something other than this program.
bool LooksLikeAnEntry(const QString& entry) {
    if (entry.isEmpty() || entry.size() > kLongestEntry) {
        return false;
    }
    for (const QChar c : entry) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return StandardPortEntries().contains(entry) || QDir::isAbsolutePath(entry);
}

}  // namespace

QString PortMemory::DefaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Velmora/velmora.conf"));
}

QString PortMemory::Recall() const {
    if (!ReadableSettings(m_file)) {
        return {};
    }
    const QSettings settings(m_file, QSettings::IniFormat);
    const QVariant value = settings.value(QLatin1String(kPortKey));
    if (value.typeId() != QMetaType::QString) {
        return {};
    }
    const QString entry = value.toString();
    return LooksLikeAnEntry(entry) ? entry : QString();
}

void PortMemory::Remember(const QString& entry) const {
    if (!LooksLikeAnEntry(entry)) {
        return;
    }
    // Something other than a plain file in its place is left alone.
    if (QFileInfo::exists(m_file) && !ReadableSettings(m_file)) {
        return;
    }
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPortKey), entry);
    // Written now; a file that cannot be written keeps nothing, and says nothing.
    settings.sync();
}

QString RememberedPresentPort(const PortMemory& memory) {
    const QString entry = memory.Recall();
    if (entry.isEmpty() || !PortPresent(entry)) {
        return {};
    }
    return entry;
}

}  // namespace velmora
