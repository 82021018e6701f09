// The launcher works in its install folder: every relative path it uses is taken from it.
// Which folder that is (an option, a variable, the working folder, or the user's data folder
// made from the shipped demo on first start) is decided in app/install_dir.h.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/install_dir.h"
#include "core/settings_store.h"
#include "platform/fs.h"
#include "setup/system_emulators.h"
#include "ui/mainwindow.h"
#include "ui/prompter.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace {

// Where the shipped demo install folder may be: beside the installed program
// (<prefix>/bin/quirn -> <prefix>/share/quirn-demo), at the configured install prefix, and in
// the source tree for a program run from its build folder. The demo is installed apart from
// <prefix>/share/quirn, which is the user's own folder when the prefix is ~/.local; an older
// install's demo there is the user's folder now and is never taken for the demo.
std::vector<std::string> shippedDataCandidates() {
    std::vector<std::string> c;
    const std::string exeDir = platform::programFolder();
    if (!exeDir.empty()) c.push_back(platform::absolutePath(exeDir, "../share/" QUIRN_DEMO_NAME));
    c.push_back(QUIRN_SHIPPED_DATA);
    c.push_back(QUIRN_SOURCE_DATA);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    ui::configureMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("quirn");

    // Qt took its own arguments out of argv; the rest are kept as the bytes given, never
    // through a QString: a folder name that is not UTF-8 would not come back the same.
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::Arguments parsed = app::parseArguments(args);
    if (parsed.help) {
        std::fputs(app::kUsage, stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n\n%s", parsed.error.c_str(), app::kUsage);
        return 2;
    }

    app::InstallDirRequest request;
    request.option = parsed.installDir;
    if (const char* env = std::getenv(app::kInstallDirVariable); env && *env) request.environment = env;
    request.workingDir = platform::currentFolder();
    request.userDataDir = app::userDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    request.shippedData = app::findShippedData(shippedDataCandidates());

    const app::InstallDirChoice choice = app::chooseInstallDir(request);
    // Also when only asked to show the folder: the folder is made once, and so is this.
    std::string told;
    if (app::firstStartOfRealInstall(choice)) {
        const platform::PathMap paths(choice.dir, core::loadDriveTable(choice.dir));
        const core::SettingsStore store(paths);
        const std::vector<std::string> folders(std::begin(setup::kSystemProgramFolders),
                                               std::end(setup::kSystemProgramFolders));
        const setup::SystemEmulators found = setup::registerSystemEmulators(store, paths, folders);
        told = found.message;
    }
    if (parsed.showInstallDir) {
        // Bytes as they are: a folder name need not be UTF-8.
        if (choice.ok) std::printf("install folder: %s\ndemo install folder: %s\n", choice.dir.c_str(),
                                   request.shippedData.c_str());
        else std::fprintf(stderr, "%s\n", choice.message.c_str());
        if (!told.empty()) std::fprintf(stderr, "%s\n", told.c_str());
        return choice.ok ? 0 : 1;
    }
    ui::QtPrompter prompter;
    if (!choice.ok) {
        std::fprintf(stderr, "%s\n", choice.message.c_str());
        prompter.inform(choice.message);
        return 1;
    }
    if (!told.empty()) prompter.inform(told);
    ui::Started started = ui::startLauncher(choice.dir, prompter);
    if (!started.ok) return 1;
    return app.exec();
}
