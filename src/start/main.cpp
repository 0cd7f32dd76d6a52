#include "start/shell.h"
#include "start/window_loader.h"

// The commands, --help, --version and a wrong command line run here with Qt Core alone;
// without a command the window's module is loaded and opens the window.
int main(int argc, char* argv[]) {
    if (const std::optional<int> exitCode = velmora::RunFromShell(argc, argv)) {
        return *exitCode;
    }
    return velmora::OpenWindow(argc, argv);
}
