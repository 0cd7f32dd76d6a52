#include "session/boot_image.h"

#include <QFile>

// The resources are compiled into a static library: nothing would pull them into the
// program unless they are registered by name. The macro names a function at global scope,
// so this stays outside every namespace.
static void RegisterResources() {
    Q_INIT_RESOURCE(resources);
}

namespace velmora {

ByteString LoadBootImage() {
    RegisterResources();
    QFile file(QStringLiteral(":/DATA/ServBootBin"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray raw = file.readAll();
    return BytesToString(
        std::span(reinterpret_cast<const std::uint8_t*>(raw.constData()), raw.size()));
}

}  // namespace velmora
