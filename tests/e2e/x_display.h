#pragma once

#include <QPoint>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <optional>

#include "child_process.h"

namespace velmora::e2e {

// A private X server (Xvfb) on a display number it picks itself, so that runs side by side
// never meet, and the xdotool calls that work a window on it as a person would. There is no
// window manager on it.
class XDisplay final {
public:
    XDisplay() = default;

    // Starts the server with its log in logFile. False, with the reason in Error(), when it
    // does not come up. With VELMORA_E2E_DISPLAY set, that running server is used instead.
    bool Start(const QString& logFile);

    // ":N", once started.
    QString Name() const { return m_name; }

    // The environment for programs that are to show their windows on this display.
    QProcessEnvironment Environment() const;

    // Polls until exactly one visible window carries the title, for up to timeoutMs.
    std::optional<QString> FindWindow(const QString& title, int timeoutMs);

    // The window's size as the server has it.
    std::optional<QSize> WindowSize(const QString& window);

    // Gives the keyboard focus to the window. Without a window manager _NET_ACTIVE_WINDOW
    // is not answered, so the focus is set directly; when even that does not hold, a click
    // at clickPoint (a spot in the window that does nothing) is the last resort. Returns
    // how the focus was obtained, or nothing when it could not be.
    std::optional<QString> Activate(const QString& window, QPoint clickPoint);

    // The window that has the keyboard focus.
    QString FocusedWindow();

    // A left click at a point given in the window's own pixels.
    bool Click(const QString& window, QPoint point);

    // A left press at a point in the window's pixels, released holdMs later, as a person's
    // unhurried click. One xdotool run does the press, the pause and the release, so the hold
    // is the one asked for and not lengthened by the start of a second run.
    bool Press(const QString& window, QPoint point, int holdMs);

    // A key chord such as "ctrl+a", and a text typed key by key, both to the focused window.
    bool Key(const QString& chord);
    bool Type(const QString& text);

    QString Error() const { return m_error; }

private:
    ToolResult Xdotool(const QStringList& arguments);
    bool XdotoolOk(const QStringList& arguments);

    ChildProcess m_server{QStringLiteral("Xvfb")};
    QString m_name;
    QString m_error;
};

}  // namespace velmora::e2e
