// The window as it opens: where each control stands, what it says, and its state.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

#include "window_fixture.h"

namespace velmora::test {
namespace {

// An inch has 1440 twips, and 1440 / 96 = 15.
constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// A control's place as drawn up in twips; inside Frame1 relative to the frame.
struct Place {
    // The object name the control is found by, which also names the test.
    const char* name;
    const char* parent;  // "" for the window itself
    int left, top, width, height;
};

void PrintTo(const Place& place, std::ostream* os) {
    *os << place.name;
}

// WindowTest is already a fixture, so the parameter interface is added beside it rather than
// through TestWithParam.
class ControlPlace : public WindowTest, public ::testing::WithParamInterface<Place> {};

TEST_P(ControlPlace, StandsWhereDrawnInItsParent) {
    const Place& p = GetParam();
    QWidget* widget = Find<QWidget>(p.name);
    ASSERT_NE(widget, nullptr);
    // A parent name that matches nothing gives null here, and the comparison below then fails, as
    // the control does have a parent.
    QWidget* expectedParent =
        *p.parent ? form->findChild<QWidget*>(QString::fromLatin1(p.parent)) : form.get();
    EXPECT_EQ(widget->parentWidget(), expectedParent);
    // geometry() is relative to the parent, as the table is. Label4 at 240, 360 with size 375 by
    // 255 twips must stand at 16, 24 with size 25 by 17 pixels. The table's values are multiples
    // of 15, so the division drops nothing; a new row should keep to that.
    EXPECT_EQ(widget->geometry(), QRect(p.left / kTwipsPerPixel, p.top / kTwipsPerPixel,
                                        p.width / kTwipsPerPixel, p.height / kTwipsPerPixel));
}

// The status bar ends at 2595 + 285 = 2880 twips, the height of the client area checked below, so
// the two have to be changed together.
INSTANTIATE_TEST_SUITE_P(
    Layout, ControlPlace,
    ::testing::Values(Place{"Frame1", "", 240, 120, 4575, 2175},
                      Place{"Label4", "Frame1", 240, 360, 375, 255},
                      Place{"Combo3", "Frame1", 600, 360, 990, 315},
                      Place{"StartButton", "Frame1", 1680, 360, 1215, 375},
                      Place{"ReadContrastButton", "Frame1", 3120, 360, 1215, 375},
                      Place{"Label2", "Frame1", 240, 960, 1695, 255},
                      Place{"ContrastText", "Frame1", 1920, 960, 975, 390},
                      Place{"WriteContrastButton", "Frame1", 3120, 960, 1215, 375},
                      Place{"Label3", "Frame1", 240, 1200, 1695, 255},
                      Place{"ContrastSlider", "Frame1", 120, 1560, 4335, 495},
                      Place{"Label1", "", 3120, 2400, 1935, 255},
                      Place{"StatusBar", "", 0, 2595, 5055, 285}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, HasAFixedClientAreaTitleIconAndOnlyACloseBox) {
    // 5055 by 2880 twips make 337 by 192 pixels. Equal minimum and maximum sizes are what keeps
    // the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), QSize(5055 / kTwipsPerPixel, 2880 / kTwipsPerPixel));
    EXPECT_EQ(form->maximumSize(), form->minimumSize());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora 1.0"));
    EXPECT_FALSE(form->windowIcon().pixmap(32, 32).isNull());

    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowTest, StatusBarSitsAtTheBottomEdgeAcrossTheWindow) {
    auto* bar = Find<QStatusBar>("StatusBar");
    ASSERT_NE(bar, nullptr);
    // QRect::bottom() is top + height - 1, hence the 1 taken off the height: 173 + 19 - 1 = 191 in
    // a window 192 pixels high.
    EXPECT_EQ(bar->geometry().bottom(), form->height() - 1);
    EXPECT_EQ(bar->width(), form->width());
    // QStatusBar has a size grip unless told otherwise, and it would be of no use in a window of
    // fixed size.
    EXPECT_FALSE(bar->isSizeGripEnabled());
}

// The alignment is compared for labels and text boxes only; rows for buttons leave it empty.
struct Caption {
    const char* name;
    const char* text;
    Qt::Alignment horizontal;
};

void PrintTo(const Caption& caption, std::ostream* os) {
    *os << caption.name;
}

class ControlCaption : public WindowTest, public ::testing::WithParamInterface<Caption> {};

TEST_P(ControlCaption, ShowsItsTextAlignedAsDrawn) {
    const Caption& c = GetParam();
    QWidget* widget = Find<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        // alignment() also carries the vertical flags, so they are masked off before comparing; a
        // label set to left and vertically centred still counts as left.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    } else {
        // A control of another class must fail here, or its row would pass with nothing checked.
        FAIL() << c.name << " is neither label, button nor text box";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ControlCaption,
    ::testing::Values(Caption{"Label4", "Port:", Qt::AlignLeft}, Caption{"StartButton", "Init", {}},
                      Caption{"ReadContrastButton", "Read contrast", {}},
                      Caption{"Label2", "Display contrast value:", Qt::AlignLeft},
                      Caption{"ContrastText", "", Qt::AlignRight},
                      Caption{"WriteContrastButton", "Write contrast", {}},
                      Caption{"Label3", "(0 - 63)", Qt::AlignHCenter}),
    [](const auto& info) { return std::string(info.param.name); });

// Label1 is not among the captions above: its text need only be present, whatever the wording.
TEST_F(WindowTest, FrameHasNoCaptionAndTheCreditLineIsLeftAligned) {
    auto* frame = Find<QGroupBox>("Frame1");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->title().isEmpty());
    auto* credit = Find<QLabel>("Label1");
    ASSERT_NE(credit, nullptr);
    EXPECT_FALSE(credit->text().isEmpty());
    EXPECT_EQ(credit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(WindowTest, EveryTextFitsItsControlInTheFontsAtHand) {
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
        auto* label = Find<QLabel>(name);
        ASSERT_NE(label, nullptr);
        // The metrics are those of the font actually found on this machine, which may be wider
        // than the one asked for.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
        EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    }
    for (const char* name : {"StartButton", "ReadContrastButton", "WriteContrastButton"}) {
        auto* button = Find<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        // The style's preferred height may exceed the button's by up to 2 pixels: a button 25
        // pixels high passes with a hint of 27. The width of the caption gets no such allowance.
        EXPECT_LE(button->sizeHint().height(), button->height() + 2) << name;
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
    }
}

TEST_F(WindowTest, StartButtonAndTextBoxCarryTheirOwnFonts) {
    const QFont button = Find<QPushButton>("StartButton")->font();
    // font() tells what was asked for, not the face found, so this holds on machines without MS
    // Sans Serif. value(0) gives an empty string for an empty list, which fails the check instead
    // of crashing.
    EXPECT_EQ(button.families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(button.pointSizeF(), 8.25);
    EXPECT_TRUE(button.bold());

    const QFont text = Find<QLineEdit>("ContrastText")->font();
    EXPECT_EQ(text.families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(text.pointSizeF(), 13.5);
    EXPECT_FALSE(text.bold());

    // The others keep the window's dialog font, a sans-serif face where the first is missing.
    const QFont label = Find<QLabel>("Label2")->font();
    EXPECT_FALSE(label.bold());
    EXPECT_EQ(label.styleHint(), QFont::SansSerif);
    EXPECT_LT(label.pointSizeF(), button.pointSizeF());
}

TEST_F(WindowTest, OpensIdleWithCom1ChosenAndThePortClosed) {
    EXPECT_EQ(form->StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(form->StartCaption(), QStringLiteral("Init"));
    // The chooser counts from 0 and the session from 1, so index 0, COM1 and port number 1 are the
    // same port.
    EXPECT_EQ(form->SelectedPort(), 0);
    EXPECT_EQ(Find<QComboBox>("Combo3")->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(session->PortNumber(), 1);
    EXPECT_TRUE(form->ContrastText().isEmpty());
    EXPECT_EQ(form->SliderValue(), 0);
    EXPECT_FALSE(com.PortOpen());
    // An empty log shows that opening the window alone does nothing to the port.
    EXPECT_TRUE(com.Log().isEmpty()) << com.Log().join(QLatin1Char('\n')).toStdString();

    const std::pair<Control, bool> enabled[] = {
        {Control::StartButton, true},         {Control::Combo3, true},
        {Control::ContrastText, false},       {Control::ContrastSlider, false},
        {Control::ReadContrastButton, false}, {Control::WriteContrastButton, false},
    };
    for (const auto& [control, on] : enabled) {
        EXPECT_EQ(form->IsEnabled(control), on) << "control " << static_cast<int>(control);
    }
}

TEST_F(WindowTest, SliderCoversTheContrastRangeInStepsOfOneAndFive) {
    auto* slider = Find<QSlider>("ContrastSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 0);
    // The same range as the "(0 - 63)" label beside the text box; both have to change together.
    EXPECT_EQ(slider->maximum(), 63);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 5);
}

TEST_F(WindowTest, PortChooserTakesNoTyping) {
    EXPECT_FALSE(Find<QComboBox>("Combo3")->isEditable());
}

TEST_F(WindowTest, TabSkipsDisabledControlsSoTheStartButtonHoldsTheFocus) {
    // Without an active window QApplication::focusWidget() is null, so the window must be shown
    // and active before any focus check.
    ShowActive();
    auto* start = Find<QWidget>("StartButton");
    auto* combo = Find<QWidget>("Combo3");
    EXPECT_EQ(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    // The other four controls are disabled as the window opens, so the second Tab comes back round
    // to the start button.
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), start);
}

TEST_F(WindowTest, TabVisitsEveryEnabledControlInOrder) {
    for (Control c : {Control::ContrastText, Control::ContrastSlider, Control::ReadContrastButton,
                      Control::WriteContrastButton}) {
        form->SetEnabled(c, true);
    }
    ShowActive();
    // The slider comes before the text box, though it stands below it. The start button is
    // repeated at the end to check that the order wraps round.
    const char* order[] = {
        "StartButton",         "Combo3",     "ContrastSlider", "ContrastText", "ReadContrastButton",
        "WriteContrastButton", "StartButton"};
    // Stops the test if the focus is not where the walk begins, as the loop sends its keys to
    // whatever has the focus.
    ASSERT_EQ(QApplication::focusWidget(), Find<QWidget>(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The key goes to the control that has the focus now, not to the one expected, so one
        // wrong step can make the later ones fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(order[i])) << "step " << i;
    }
}

}  // namespace
}  // namespace velmora::test
