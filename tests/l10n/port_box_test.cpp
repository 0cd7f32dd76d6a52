// The closed port box in each style and language: the usual port names are shown whole, in
// the room the box's arrow and frame leave, while the open list and the tooltip keep the
// whole path. Pictures of the window with ttyUSB0 chosen are kept for a person to look at.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleFactory>

#include "l10n/languages.h"
#include "window/classic_font.h"
#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

struct BoxCase {
    const char* style;   // as QStyleFactory names it
    const char* locale;  // the program's language
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.style << " " << c.locale;
}

// Style and translations belong to the whole application, not to one window, so each case sets
// both before its window is built and puts them back afterwards.
class PortBox : public WindowTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        const QString style = QString::fromLatin1(GetParam().style);
        // A style plugin may be missing on a machine; the case is then skipped before anything is
        // changed. QStyleFactory ignores case in its keys, and so does this test.
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
            GTEST_SKIP() << "no " << GetParam().style << " style here; styles: "
                         << QStyleFactory::keys().join(", ").toStdString();
        }
        // Kept before the new style replaces it. A name here also tells TearDown that SetUp got
        // past the skip.
        m_style = QApplication::style()->name();
        QApplication::setStyle(style);
        InstallTranslations(QLocale(QString::fromLatin1(GetParam().locale)));
        WindowTest::SetUp();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp; there is then no window to close
        // and no style to restore.
        if (m_style.isEmpty()) {
            return;
        }
        WindowTest::TearDown();
        // The window goes first, so that it isn't retranslated or restyled while the application
        // returns to its former state.
        form.reset();
        InstallTranslations(QLocale::c());
        QApplication::setStyle(m_style);
    }

    QString m_style;
};

TEST_P(PortBox, ShowsTheUsualNamesWholeInItsRoom) {
    const char* devices[] = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS4",
                             "/dev/pts/12"};
    auto* chooser = Find<PortChooser>("Combo3");
    ASSERT_NE(chooser, nullptr);
    // Taken before the ports are listed, to show at the end that neither the longer list nor any
    // choice resized the box or the window.
    const QRect geometry = chooser->geometry();
    const QSize windowSize = form->size();
    // Replaces the system's ports with a fixed list, so the result doesn't depend on the devices
    // plugged in. It takes effect with the refreshPorts() call below.
    chooser->setSystemPortSource([&devices] {
        QList<SerialPortFacts> system;
        for (const char* device : devices) {
            system << SerialPortFacts{QString::fromLatin1(device), {}, {}, true};
        }
        return system;
    });
    chooser->refreshPorts();
    ShowActive();
    for (const char* device : devices) {
        const QString path = QString::fromLatin1(device);
        // The position in entries() serves as the index in the box, so both must keep the same
        // order.
        chooser->setCurrentIndex(chooser->entries().indexOf(path));
        const QString name = ShortPortName(path);
        EXPECT_EQ(chooser->shownText(), name) << device;
        // Measured in the font the box draws the name with, which can differ from the widget's own
        // font. The size check below keeps a name from fitting merely by shrinking too far.
        const int width = QFontMetrics(chooser->shownFont()).horizontalAdvance(name);
        EXPECT_LE(width, TextRoom(chooser)) << device;
        EXPECT_GE(QFontInfo(chooser->shownFont()).pixelSize(), kSmallestReadablePixels) << device;
        EXPECT_EQ(chooser->toolTip(), path);
        // Only the start is compared, so an item may carry more text after the path.
        EXPECT_TRUE(chooser->itemText(chooser->currentIndex()).startsWith(path));
    }
    // The box and the window keep their sizes.
    EXPECT_EQ(chooser->geometry(), geometry);
    EXPECT_EQ(form->size(), windowSize);
    // The loop ended on /dev/pts/12, so the port for the picture is chosen again.
    chooser->setCurrentIndex(chooser->entries().indexOf(QStringLiteral("/dev/ttyUSB0")));
    // window-ttyUSB0-de.png in Fusion, window-ttyUSB0-Adwaita-de.png in another style.
    const QString style = QString::fromLatin1(GetParam().style);
    const QString name = QStringLiteral("window-ttyUSB0-") +
                         (style == QLatin1String("Fusion") ? QString() : style + QLatin1Char('-')) +
                         QString::fromLatin1(GetParam().locale);
    QImage saved;
    SaveScreenshot(form.get(), name, saved);
}

INSTANTIATE_TEST_SUITE_P(StylesAndLanguages, PortBox,
                         ::testing::Values(BoxCase{"Fusion", "en"}, BoxCase{"Fusion", "de"},
                                           BoxCase{"Fusion", "ru"}, BoxCase{"Windows", "en"},
                                           BoxCase{"Windows", "de"}, BoxCase{"Windows", "ru"},
                                           BoxCase{"Adwaita", "en"}, BoxCase{"Adwaita", "de"},
                                           BoxCase{"Adwaita", "ru"}, BoxCase{"Adwaita-Dark", "en"}),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.style) +
                                            QLatin1Char('_') +
                                            QString::fromLatin1(info.param.locale);
                             // Test names can't hold a dash: Adwaita-Dark with en becomes
                             // Adwaita_Dark_en.
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace velmora::test
