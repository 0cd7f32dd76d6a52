// A picture of the window as it opens, kept in the build folder for a person to look at.

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "window_fixture.h"

namespace velmora::test {
namespace {

QString ScreenshotDir() {
    const QString build = qEnvironmentVariable("VELMORA_BUILD_DIR", QDir::currentPath());
    return QDir(build).filePath(QStringLiteral("screenshots"));
}

TEST_F(WindowTest, OpeningWindowIsSavedAsAPicture) {
    ShowActive();
    const QPixmap shot = form->grab();
    ASSERT_FALSE(shot.isNull());

    ASSERT_TRUE(QDir().mkpath(ScreenshotDir()));
    const QString path = QDir(ScreenshotDir()).filePath(QStringLiteral("window-open.png"));
    ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();

    const QImage saved(path);
    ASSERT_FALSE(saved.isNull()) << path.toStdString();
    EXPECT_EQ(saved.size(), form->size() * shot.devicePixelRatio());
    // More than one colour: the controls were drawn, not just the background.
    const QRgb background = saved.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < saved.height() && !drawn; ++y) {
        for (int x = 0; x < saved.width() && !drawn; ++x) {
            drawn = saved.pixel(x, y) != background;
        }
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace velmora::test
