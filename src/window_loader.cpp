#include "window_loader.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "console/shell.h"
#include "l10n/languages.h"
#include "window/window_module.h"

namespace velmora {
namespace {

// Where the module is looked for, from the program's own folder: beside it (the build
// folder), then the installation's library folder (set by the build, such as
// ../lib/x86_64-linux-gnu/velmora).
QStringList ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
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
        // Loaded once for the program's life: the window's code runs until main returns.
        void* module = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            failure = QString::fromLocal8Bit(dlerror());
            break;
        }
        auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
        if (entry == nullptr) {
            failure = QString::fromLocal8Bit(dlerror());
            break;
        }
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
