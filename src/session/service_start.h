#pragma once

#include "link/link.h"
#include "session/session_ui.h"

namespace velmora {

// The line settings the window starts with, at its load; each Init run sets the boot
// exchange's own before it opens the port. The two texts say the same in the two spellings
// the serial control takes.
inline constexpr char kFormLoadSettings[] = "57600,N,8,1";
// The line settings of the boot exchange and of the session after the speed change.
inline constexpr char kBootSettings[] = "57600,n,8,1";
inline constexpr char kFastSettings[] = "115200,n,8,1";

// How the start of a session ended.
enum class StartEnd {
    Ready,         // the loader answers; the line runs at 115200, or at 57600 if the phone
                   // refused the faster speed
    Stopped,       // a Stop press was honoured; the port is still open
    NoInfo,        // the loader did not answer the info request five times
    OpenFailed,    // the port could not be opened (or reopened); openError says why
    NotConfirmed,  // the upload was not confirmed: the box was shown, the program ends
    LineLost,      // the port went away under the session; nothing was reported yet
    Ending,        // the program is ending
};

struct StartResult {
    StartEnd end = StartEnd::Ending;
    ByteString infoReply;        // the loader's answer to the info request
    bool fast = false;           // the line runs at 115200 baud
    bool loaderRunning = false;  // the phone took the loader: only the quit request ends it
    QString openError;
};

// Opens port at 57600 baud, catches the boot ROM, uploads the loader, asks for the
// loader's info (five times at most) and for 115200 baud, and reopens the port at that
// speed when the phone agrees. A Stop press (stopPressed) is honoured after each probe
// and before each later step. The port stays open at every end but OpenFailed.
QCoro::Task<StartResult> StartService(Link& link, SessionUi& ui, const ByteString& bootImage,
                                      QString port, const bool& stopPressed);

// Sends the quit request: the phone leaves its service mode. No answer is awaited; the
// caller closes the port right after, and the bytes still go out first.
void SendQuit(Link& link);

}  // namespace velmora
