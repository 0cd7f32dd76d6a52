// How the desktop knows the window: the desktop entry it belongs to, and its icon drawn from
// the menu's own SVG at every size a window manager or a panel asks for.

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

#include "window_fixture.h"

namespace velmora::test {
namespace {

TEST_F(WindowTest, BelongsToItsDesktopEntry) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("velmora"));
}

TEST_F(WindowTest, IconIsTheMenusSvgDrawnAtEverySize) {
    QFile built(QStringLiteral(":/icons/velmora.svg"));
    QFile source(QStringLiteral(VELMORA_SOURCE_DIR "/packaging/icons/velmora.svg"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll(), source.readAll());

    const QIcon icon = form->windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 22, 24, 32, 48, 64, 96, 128, 256, 512}) {
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        // A picture drawn at that size, not one picture scaled down (and never up).
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_NE(image.pixelColor(size / 2, size / 2).alpha(), 0) << size;
    }
}

}  // namespace
}  // namespace velmora::test
