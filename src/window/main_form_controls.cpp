// The window's controls: their places, texts, fonts and states as the window opens.

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <limits>

#include "link/requests.h"
#include "window/classic_font.h"
#include "window/guidance_panel.h"
#include "window/main_form.h"
#include "window/port_chooser.h"
#include "window/spoken_panel.h"
#include "window/twips.h"

namespace velmora {

namespace {

constexpr char kWindowTitle[] = "Velmora 1.0";
// The menu's SVG, drawn at every size the window manager asks (the Qt SVG icon engine).
constexpr char kIconResource[] = ":/icons/velmora.svg";
// The desktop entry the window belongs to: its name and icon in the panel, and the app id
// on Wayland.
constexpr char kDesktopFileName[] = "velmora";
constexpr const char* kCreditText = QT_TRANSLATE_NOOP("velmora::MainForm", "Velmora phone service");

// The client area, status bar included.
constexpr int kClientWidthTwips = 5055;
constexpr int kClientHeightTwips = 2880;

// The port box; the start button stands at 1680, 6 pixels to its right.
constexpr int kPortBoxWidthTwips = 990;

constexpr qreal kStartButtonPoints = 8.25;
constexpr qreal kContrastTextPoints = 13.5;

// The contrast the phone takes runs from 0 to kMaxContrast.
constexpr int kContrastMin = 0;
constexpr int kSliderTickInterval = 1;

QLabel* MakeLabel(const char* name, const QString& text, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

void MainForm::BuildControls() {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    // A fixed border with the system menu and the close box, and no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    setFont(ClassicFont(kDialogFontPoints));

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(TwipsRect(240, 120, 4575, 2175));

    m_label4 = MakeLabel("Label4", tr("Port:"), Qt::AlignLeft, m_frame1);
    m_label4->setGeometry(TwipsRect(240, 360, 375, 255));

    m_combo3 = new PortChooser(m_frame1);
    m_combo3->setObjectName(QStringLiteral("Combo3"));
    // Wider than its first drawing by most of the gap before the start button: in styles
    // with a wide arrow (Adwaita) "ttyUSB0" would not fit even in the smallest readable font.
    m_combo3->setGeometry(TwipsRect(600, 360, kPortBoxWidthTwips, 315));

    // The caption the session gives the button with no session going.
    m_startButton =
        MakeButton("StartButton", QCoreApplication::translate("Session", "Init"), m_frame1);
    m_startButton->setGeometry(TwipsRect(1680, 360, 1215, 375));
    m_startButtonFont = ClassicFont(kStartButtonPoints, true);
    m_startButton->setFont(m_startButtonFont);

    m_readContrastButton = MakeButton("ReadContrastButton", tr("Read contrast"), m_frame1);
    m_readContrastButton->setGeometry(TwipsRect(3120, 360, 1215, 375));
    m_readContrastButton->setEnabled(false);

    m_label2 = MakeLabel("Label2", tr("Display contrast value:"), Qt::AlignLeft, m_frame1);
    m_label2->setGeometry(TwipsRect(240, 960, 1695, 255));

    m_contrastText = new QLineEdit(m_frame1);
    m_contrastText->setObjectName(QStringLiteral("ContrastText"));
    m_contrastText->setGeometry(TwipsRect(1920, 960, 975, 390));
    m_contrastText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_contrastText->setFont(ClassicFont(kContrastTextPoints));
    m_contrastText->setMaxLength(std::numeric_limits<int>::max());
    m_contrastText->setEnabled(false);

    m_writeContrastButton = MakeButton("WriteContrastButton", tr("Write contrast"), m_frame1);
    m_writeContrastButton->setGeometry(TwipsRect(3120, 960, 1215, 375));
    m_writeContrastButton->setEnabled(false);

    m_label3 = MakeLabel("Label3", QStringLiteral("(0 - 63)"), Qt::AlignHCenter, m_frame1);
    m_label3->setGeometry(TwipsRect(240, 1200, 1695, 255));

    m_contrastSlider = new QSlider(Qt::Horizontal, m_frame1);
    m_contrastSlider->setObjectName(QStringLiteral("ContrastSlider"));
    m_contrastSlider->setGeometry(TwipsRect(120, 1560, 4335, 495));
    m_contrastSlider->setRange(kContrastMin, kMaxContrast);
    m_contrastSlider->setSingleStep(kContrastSmallStep);
    m_contrastSlider->setPageStep(kContrastLargeStep);
    m_contrastSlider->setTickPosition(QSlider::TicksBelow);
    m_contrastSlider->setTickInterval(kSliderTickInterval);
    m_contrastSlider->setValue(kContrastMin);
    // With the text box empty a move would change nothing but the slider itself: it waits
    // for a session, as the text box does.
    m_contrastSlider->setEnabled(false);

    m_label1 = MakeLabel("Label1", tr(kCreditText), Qt::AlignLeft, this);
    m_label1->setGeometry(TwipsRect(3120, 2400, 1935, 255));

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(TwipsRect(0, 2595, 5055, 285));
    // The first panel is as wide as its status text, the guidance takes the rest.
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusBar->addWidget(m_statusPanel);
    m_guidancePanel = new GuidancePanel(m_statusBar);
    m_guidancePanel->setObjectName(QStringLiteral("GuidancePanel"));
    m_statusBar->addWidget(m_guidancePanel, 1);
    MakeSpokenPanel(m_statusPanel);
    MakeSpokenPanel(m_guidancePanel);

    m_quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);

    for (QLabel* label : {m_label1, m_label2, m_label3, m_label4}) {
        FitCaption(label, label->text());
    }
    for (QPushButton* button : Buttons()) {
        FitCaption(button, button->text());
    }
    // The credit line starts under the buttons' left edge and is wider than the frame above
    // it leaves room for: its text ends within the frame's right edge.
    const int creditRoom = m_frame1->geometry().right() + 1 - m_label1->x();
    m_label1->setFont(
        FittedFont(m_label1->font(), m_label1->text(), creditRoom, Fitting::ShrinkThenNarrow));
    NameControlsByTheirLabels();
    m_frame1->setFocusPolicy(Qt::NoFocus);
    m_statusBar->setFocusPolicy(Qt::NoFocus);
    SetTabOrder();
}

void MainForm::NameControlsByTheirLabels() {
    // A screen reader names each control that takes input by the label before it, in the
    // window's language: the label is its buddy, and its text without the colon its name.
    m_label4->setBuddy(m_combo3);
    m_label2->setBuddy(m_contrastText);
    m_combo3->setAccessibleName(NameFromLabel(m_label4->text()));
    const QString contrast = NameFromLabel(m_label2->text());
    // The slider sets the same value as the box, within the range the label under the box
    // gives.
    for (QWidget* control : std::initializer_list<QWidget*>{m_contrastText, m_contrastSlider}) {
        control->setAccessibleName(contrast);
        control->setAccessibleDescription(m_label3->text());
    }
}

void MainForm::SetTabOrder() {
    QWidget* const order[] = {m_startButton,        m_combo3,
                              m_contrastSlider,     m_contrastText,
                              m_readContrastButton, m_writeContrastButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    // Disabled controls are skipped, so the start button holds the focus as the window opens.
    m_startButton->setFocus(Qt::OtherFocusReason);
}

}  // namespace velmora
