#pragma once

// The guidance the window shows beside the status text: what the user needs to know or do
// next, in plain words. Short, so each fits the status bar beside the longest status text.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "link/port_names.h"

namespace velmora::guidance {

// The texts below in the user's language.
inline constexpr char kContext[] = "Guidance";
inline QString Text(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// While the boot probe runs: the phone must start up now to be caught.
inline constexpr const char* kSwitchPhoneOn =
    QT_TRANSLATE_NOOP("Guidance", "Switch the phone on now.");

// When the probe has run this long with no answer, the hint below replaces the one above.
inline constexpr int kNoAnswerHintMs = 15000;

// The phone's boot ROM answers only as the phone starts: it was on already, or the line
// does not reach it.
inline constexpr const char* kNoAnswerHint =
    QT_TRANSLATE_NOOP("Guidance", "The phone must be off at Init. Check cable and port.");

// A write has stored the value; once its read-back agrees, it is stored and checked.
inline QString Stored(int value) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 stored in the phone.")).arg(value);
}

inline QString StoredAndChecked(int value) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 stored and checked.")).arg(value);
}

// A write given up before its commit (Ignore or Abort at a box): the phone was never told
// to store it, and keeps what it held.
inline QString NothingStored() {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Nothing stored: the phone keeps its old contrast."));
}

// The phone did not acknowledge the commit; the block read back then tells what it holds:
// what was written, the contrast held instead, a block that differs elsewhere, or nothing
// known when the read-back failed too.
inline QString StoredAfterAll(int value) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 reads back stored after all."))
        .arg(value);
}

inline QString NotStoredHolds(int value, int held) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 not stored: the phone holds %2."))
        .arg(value)
        .arg(held);
}

inline QString NotStoredWhole(int value) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 not stored whole; write again."))
        .arg(value);
}

inline QString MayNotBeStored(int value) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Contrast %1 may not be stored; read it."))
        .arg(value);
}

// The box holds a text that is not taken (out of range, or no number); the phone keeps the
// value it was last given.
inline QString NotTaken(int shown) {
    return Text(QT_TRANSLATE_NOOP("Guidance", "Not taken: 0 to 63. The phone shows %1."))
        .arg(shown);
}

// Init opened a port that the kernel reports with no hardware behind it: names the USB
// serial ports present (device paths, shown by their short names), or says there is none.
inline QString NoHardware(const QString& port, const QStringList& usbPorts) {
    if (usbPorts.isEmpty()) {
        return Text(QT_TRANSLATE_NOOP("Guidance", "No hardware on %1, and no USB cable found."))
            .arg(port);
    }
    QStringList names;
    for (const QString& device : usbPorts) {
        names << ShortPortName(device);
    }
    return Text(QT_TRANSLATE_NOOP("Guidance", "No hardware on %1. USB: %2."))
        .arg(port, names.join(QStringLiteral(", ")));
}

}  // namespace velmora::guidance
