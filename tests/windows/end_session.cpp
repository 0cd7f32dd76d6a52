// Ends the user's session for one window of a Windows program under Wine, as Windows does at
// a log off: WM_QUERYENDSESSION, then WM_ENDSESSION with the answer.
//   velmora-end-session XWINDOW
// XWINDOW is the X window Wine shows the program's window in (decimal or 0x hex, as xdotool
// prints it). Exit status: 0 the window let the session end, 1 it refused, 2 no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRefused = 1;
constexpr int kNotFound = 2;
// Windows gives a window 5 s to answer before it counts as hung.
constexpr UINT kAnswerMs = 5000;

struct Search {
    unsigned long long xWindow;
    HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    // Wine's X11 driver names on each window the X window that shows it.
    const auto shown = reinterpret_cast<ULONG_PTR>(::GetPropW(window, L"__wine_x11_whole_window"));
    if (shown != 0 && shown == search->xWindow) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmora-end-session XWINDOW\n", stderr);
        return kNotFound;
    }
    Search search{std::strtoull(argv[1], nullptr, 0), nullptr};
    ::EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::fprintf(stderr, "no window is shown in X window %s\n", argv[1]);
        return kNotFound;
    }
    DWORD_PTR answer = 0;
    const bool answered =
        ::SendMessageTimeoutW(search.found, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                              kAnswerMs, &answer) != 0;
    const bool ends = answered && answer != 0;
    ::SendMessageTimeoutW(search.found, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF,
                          SMTO_NORMAL, kAnswerMs, nullptr);
    std::printf("%s\n", ends ? "ended" : "refused");
    return ends ? 0 : kRefused;
}
