#pragma once

#include <QRect>

#include "lcd_picture.h"
#include "phone_monitor.h"

// Where everything sits in the phone's window, in pixels of the window. The window has a
// fixed size, so tests that work it with a pointer and read its display off the screen
// find each part here.
namespace velmora::phone::layout {

inline constexpr char kWindowTitle[] = "Velmora phone";

// Each pixel of the phone's display is shown as a square of this many screen pixels.
inline constexpr int kLcdScale = 3;
inline constexpr int kMargin = 12;
inline constexpr int kBezel = 8;  // the dark rim around the display
inline constexpr int kScreenWidth = kLcdWidth * kLcdScale;
inline constexpr int kScreenHeight = kLcdHeight * kLcdScale;
inline constexpr int kWidth = 2 * (kMargin + kBezel) + kScreenWidth;

inline constexpr QRect kLcd{kMargin, kMargin, kScreenWidth + 2 * kBezel,
                            kScreenHeight + 2 * kBezel};
// The display itself, inside the rim.
inline constexpr QRect kScreen{kMargin + kBezel, kMargin + kBezel, kScreenWidth, kScreenHeight};

inline constexpr int kRowGap = 8;
inline constexpr int kButtonHeight = 28;
inline constexpr QRect kPowerButton{kMargin, kLcd.bottom() + 1 + kRowGap, 110, kButtonHeight};
inline constexpr QRect kState{kMargin, kPowerButton.bottom() + 1 + kRowGap, kWidth - 2 * kMargin,
                              36};
inline constexpr QRect kRequestsCaption{kMargin, kState.bottom() + 1 + kRowGap / 2,
                                        kWidth - 2 * kMargin, 18};
inline constexpr int kRequestLineHeight = 17;
inline constexpr int kRequestsHeight = PhoneMonitor::kKeptRequests * kRequestLineHeight;
inline constexpr QRect kRequests{kMargin, kRequestsCaption.bottom() + 1, kWidth - 2 * kMargin,
                                 kRequestsHeight};
inline constexpr int kHeight = kRequests.bottom() + 1 + kMargin;

}  // namespace velmora::phone::layout
