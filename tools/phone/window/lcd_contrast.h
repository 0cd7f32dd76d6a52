#pragma once

namespace velmora::phone {

// Grey levels, 0 (black) to 255 (white), of the two kinds of pixel on a monochrome LCD.
struct LcdLevels {
    int foreground;  // a pixel of the picture
    int background;  // a pixel between them

    bool operator==(const LcdLevels&) const = default;
};

// How a passive LCD answers its contrast setting. The setting is the drive voltage: a
// pixel of the picture gets all of it, a pixel between them a fraction (what multiplexing
// leaves on the rows not selected). Liquid crystal darkens only above a threshold voltage
// and is black at saturation. So at low settings the picture fades into the background,
// around 32 it is black on a light panel, and at high settings the background darkens too.
// The setting is 0 to 63; values beyond are taken as the nearest.
LcdLevels LcdLevelsFor(int contrast);

// The panel switched off: no pixel is driven.
LcdLevels LcdLevelsOff();

}  // namespace velmora::phone
