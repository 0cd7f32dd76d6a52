#include "start/window_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "l10n/languages.h"
#include "link/system_text.h"
#include "start/shell.h"
#include "window/window_module.h"

namespace velmora {
namespace {

#ifdef _WIN32
std::filesystem::path ProgramFile(std::error_code& error) {
    // Long enough for any path the program can start from.
    constexpr DWORD kPathChars = 32768;
    std::wstring path(kPathChars, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kPathChars);
    if (length == 0 || length >= kPathChars) {
        error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
        return {};
    }
    path.resize(length);
    return std::filesystem::path(path);
}

// The module's entry point, loaded once for the program's life: the window's code runs
// until main returns. Null with failure set when the module cannot be used.
WindowEntry LoadEntry(const QString& path, QString& failure) {
    HMODULE module = ::LoadLibraryW(reinterpret_cast<const wchar_t*>(path.utf16()));
    if (module == nullptr) {
        failure = SystemClause(qt_error_string(static_cast<int>(::GetLastError())));
        return nullptr;
    }
    auto entry = reinterpret_cast<WindowEntry>(
        reinterpret_cast<void*>(::GetProcAddress(module, kWindowEntryName)));
    if (entry == nullptr) {
        failure = SystemClause(qt_error_string(static_cast<int>(::GetLastError())));
    }
    return entry;
}

// The program is a console program, for its commands; started from the desktop for its
// window, Windows gives it a console window of its own, which would stand empty beside
// the window for as long as it is open. That console is let go; one the program shares
// with a shell stays.
void LeaveOwnConsole() {
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) == 1) {
        ::FreeConsole();
    }
}
#else
std::filesystem::path ProgramFile(std::error_code& error) {
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

WindowEntry LoadEntry(const QString& path, QString& failure) {
    void* module = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        failure = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
        failure = QString::fromLocal8Bit(dlerror());
    }
    return entry;
}
#endif

// Where the module is looked for, from the program's own folder: beside it (the build
// folder), then the installation's library folder (set by the build, such as
// ../lib/x86_64-linux-gnu/velmora).
QStringList ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path program = ProgramFile(error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : program.parent_path();
    return {
        QString::fromStdString((folder / kWindowModuleFile).string()),
        QString::fromStdString(
            (folder / VELMORA_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal().string()),
    };
}

}  // namespace

int OpenWindow(int argc, char** argv) {
    const QStringList candidates = ModuleCandidates();
    QString failure;
    for (const QString& path : candidates) {
        if (!std::filesystem::exists(path.toStdString())) {
            continue;
        }
        const WindowEntry entry = LoadEntry(path, failure);
        if (entry == nullptr) {
            break;
        }
#ifdef _WIN32
        LeaveOwnConsole();
#endif
        return entry(argc, argv);
    }
    // The message speaks the user's language, as the window would have.
    const QCoreApplication app(argc, argv);
    InstallTranslations();
    if (failure.isEmpty()) {
        failure =
            QCoreApplication::translate("Window", "%1 is missing (looked for %2)")
                .arg(QString::fromLatin1(kWindowModuleFile), candidates.join(QStringLiteral(", ")));
    }
    return Fail(QCoreApplication::translate("Window",
                                            "The window cannot open: %1. Reinstall Velmora; the "
                                            "commands work without it (velmora --help).")
                    .arg(failure),
                kWindowFailedStatus);
}

}  // namespace velmora
