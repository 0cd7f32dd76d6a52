#pragma once

// The session's status texts, as it gives them to its front end (SessionUi::SetStatusText):
// in English, whatever the user's language, so that the command line tells the steps of a
// start apart by them. The window shows them translated.

#include <QCoreApplication>
#include <QString>

namespace velmora::status {

inline constexpr char kContext[] = "Status";

inline constexpr const char* kReady = QT_TRANSLATE_NOOP("Status", "Ready");
inline constexpr const char* kScanning = QT_TRANSLATE_NOOP("Status", "Scanning...");
inline constexpr const char* kSendingBoot = QT_TRANSLATE_NOOP("Status", "Sending service boot...");
inline constexpr const char* kGettingInfo = QT_TRANSLATE_NOOP("Status", "Getting info...");
inline constexpr const char* kServiceReady = QT_TRANSLATE_NOOP("Status", "Service mode ready.");
inline constexpr const char* kStopped = QT_TRANSLATE_NOOP("Status", "Stopped.");

// A status text as the session gives it.
inline QString Key(const char* text) {
    return QString::fromLatin1(text);
}

// A status text in the user's language.
inline QString Shown(const QString& key) {
    return QCoreApplication::translate(kContext, key.toUtf8().constData());
}

}  // namespace velmora::status
