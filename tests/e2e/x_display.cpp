/*
 * Drives a window from outside by running xdotool once for each step, with DISPLAY set to the
 * display that Start settled on. Start has to succeed first, because the environment of each tool
 * run is built from m_name. The window id printed by a search is then handed back as text to the
 * calls that work on that window. The reason for a failure is kept in m_error, which later
 * successes do not clear, so it counts only right after a call that reported failure.
 */
#include "x_display.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

namespace velmora::e2e {

namespace {

// The screen the window opens on; the window itself is 337 x 192 pixels.
constexpr char kScreen[] = "1024x768x24";
// Xvfb writes its display number once it accepts connections.
constexpr int kServerStartMs = 10000;
// Applies to each xdotool run separately. The polling loops look at their own deadline only
// between runs, so they can end later than their timeout.
constexpr int kToolMs = 5000;
// How often a window search or a focus check is repeated while it waits.
constexpr int kPollMs = 50;
// Granted anew to each way of getting the focus that Activate tries; with a 50 ms pause between
// checks that is at most six looks.
constexpr int kFocusSettleMs = 300;
// Between the keys of a typed text, as a brisk typist.
constexpr char kTypeDelayMs[] = "40";

}  // namespace

bool XDisplay::Start(const QString& logFile) {
    // A server that the caller keeps up for a series of runs, one after another: Wine's
    // desktop, which gives every Windows program its windows, stays on the display it
    // started on (./scripts/wine-window-tests).
    const QString given = qEnvironmentVariable("VELMORA_E2E_DISPLAY");
    // The name is used as it stands, so it needs its colon, as in ":5". An unset and an empty
    // variable both lead to a server started here.
    if (!given.isEmpty()) {
        m_name = given;
        return true;
    }
    // "-displayfd 1": the server finds a free display itself and tells its number on
    // standard output when it is ready.
    const QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                QStringLiteral("-screen"),    QStringLiteral("0"),
                                QString::fromLatin1(kScreen), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"),        QStringLiteral("-noreset")};
    // Each xdotool run is a client that comes and goes; without -noreset the server would reset
    // whenever its last client left.
    if (!m_server.Start(QStringLiteral("Xvfb"), arguments, QProcessEnvironment::systemEnvironment(),
                        logFile)) {
        m_error = m_server.Error() + QStringLiteral(" (is the xvfb package installed?)");
        return false;
    }
    const std::optional<QString> number = m_server.ReadLine(kServerStartMs);
    bool isNumber = false;
    if (number) {
        number->toInt(&isNumber);
    }
    // Covers both no line in time and a line that is not a number, so *number below holds a value.
    // The conversion is only a check: the text itself is kept, "99" becoming ":99".
    if (!isNumber) {
        m_error = QStringLiteral("Xvfb gave no display number within %1 ms; see %2")
                      .arg(kServerStartMs)
                      .arg(logFile);
        return false;
    }
    m_name = QLatin1Char(':') + *number;
    return true;
}

QProcessEnvironment XDisplay::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Both variables describe the caller's own desktop session: its X cookie file, and a Wayland
    // display that a toolkit might prefer to the X server.
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

ToolResult XDisplay::Xdotool(const QStringList& arguments) {
    return RunTool(QStringLiteral("xdotool"), arguments, Environment(), kToolMs);
}

bool XDisplay::XdotoolOk(const QStringList& arguments) {
    const ToolResult result = Xdotool(arguments);
    if (!result.Ok()) {
        m_error = Describe(QStringLiteral("xdotool"), arguments, result);
        return false;
    }
    return true;
}

std::optional<QString> XDisplay::FindWindow(const QString& title, int timeoutMs) {
    // xdotool reads the name as a regular expression. Escaped and anchored, "Velmora" does not
    // match a window titled "Velmora Help".
    const QStringList arguments{
        QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
        QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')};
    QDeadlineTimer deadline(timeoutMs);
    ToolResult result;
    // Searches at least once, even with a timeout of 0. Only the output is judged, since a search
    // without a match is an ordinary result while the window is still opening.
    do {
        result = Xdotool(arguments);
        const QStringList windows = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (windows.size() == 1) {
            return windows.front().trimmed();
        }
        // Ends the wait at once, as there is no telling which window is meant.
        if (windows.size() > 1) {
            m_error = QStringLiteral("more than one window is titled \"%1\": %2")
                          .arg(title, windows.join(QLatin1Char(' ')));
            return std::nullopt;
        }
        QThread::msleep(kPollMs);
    } while (!deadline.hasExpired());
    m_error = QStringLiteral("no visible window titled \"%1\" within %2 ms; last search: %3")
                  .arg(title)
                  .arg(timeoutMs)
                  .arg(Describe(QStringLiteral("xdotool"), arguments, result));
    return std::nullopt;
}

std::optional<QSize> XDisplay::WindowSize(const QString& window) {
    const QStringList arguments{QStringLiteral("getwindowgeometry"), window};
    const ToolResult result = Xdotool(arguments);
    // "Geometry: 337x192" gives QSize(337, 192).
    static const QRegularExpression geometry(QStringLiteral("Geometry:\\s*(\\d+)x(\\d+)"));
    const QRegularExpressionMatch match = geometry.match(result.out);
    if (!result.Ok() || !match.hasMatch()) {
        m_error = Describe(QStringLiteral("xdotool"), arguments, result);
        return std::nullopt;
    }
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

QString XDisplay::FocusedWindow() {
    // With -f xdotool names the exact window holding the focus instead of climbing to a parent
    // that has a WM_CLASS.
    return Xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).out.trimmed();
}

std::optional<QString> XDisplay::Activate(const QString& window, QPoint clickPoint) {
    const auto focusHolds = [&] {
        QDeadlineTimer deadline(kFocusSettleMs);
        do {
            // A comparison of texts: the id must be in decimal, as xdotool prints it, because the
            // same id in hex would never match.
            if (FocusedWindow() == window) {
                return true;
            }
            QThread::msleep(kPollMs);
        } while (!deadline.hasExpired());
        return false;
    };
    // A window manager would answer this; without one xdotool says it cannot.
    if (Xdotool({QStringLiteral("windowactivate"), window}).Ok() && focusHolds()) {
        return QStringLiteral("xdotool windowactivate");
    }
    if (XdotoolOk({QStringLiteral("windowfocus"), window}) && focusHolds()) {
        return QStringLiteral("xdotool windowfocus");
    }
    // The focus is set again after the click, since without a window manager a click alone need
    // not move it.
    if (Click(window, clickPoint) && XdotoolOk({QStringLiteral("windowfocus"), window}) &&
        focusHolds()) {
        return QStringLiteral("a click into the window, then xdotool windowfocus");
    }
    m_error = QStringLiteral("the window %1 did not take the keyboard focus (focus is on %2): %3")
                  .arg(window, FocusedWindow(), m_error);
    return std::nullopt;
}

bool XDisplay::Click(const QString& window, QPoint point) {
    // The click names no window: it goes to whatever lies under the pointer, so the move must come
    // first, and its failure skips the click.
    return XdotoolOk({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                      QString::number(point.x()), QString::number(point.y())}) &&
           XdotoolOk({QStringLiteral("click"), QStringLiteral("1")});
}

bool XDisplay::Press(const QString& window, QPoint point, int holdMs) {
    constexpr double kMsPerSecond = 1000.0;
    // xdotool's sleep takes seconds: 1500 ms becomes "1.500". The hold is part of a single run and
    // so has to stay below kToolMs.
    return XdotoolOk({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                      QString::number(point.x()), QString::number(point.y())}) &&
           XdotoolOk({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                      QString::number(holdMs / kMsPerSecond, 'f', 3), QStringLiteral("mouseup"),
                      QStringLiteral("1")});
}

bool XDisplay::Key(const QString& chord) {
    // Modifiers already held down are released for the chord, so they cannot turn it into another
    // one.
    return XdotoolOk({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), chord});
}

bool XDisplay::Type(const QString& text) {
    // The delay makes a text box pass through each prefix, "4" before "42". It also counts towards
    // kToolMs: at 40 ms a key, 125 characters would use up all 5000 ms.
    return XdotoolOk({QStringLiteral("type"), QStringLiteral("--delay"),
                      QString::fromLatin1(kTypeDelayMs), text});
}

}  // namespace velmora::e2e
