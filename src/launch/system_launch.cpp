#include "launch/system_launch.h"

#include "core/keys.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace launch {

bool wantsFullRomPath(const std::string& fullPathSetting) {
    return fullPathSetting.empty() || fullPathSetting == "yes";
}

SystemLaunchResult launchSystem(const SystemLaunchRequest& request,
                                const core::SettingsStore& store) {
    SystemLaunchResult r;
    const SystemTab tab = request.tab;
    const std::string& name = request.emulator;
    const bool sim = tab == SystemTab::Simulators;
    const int size = sim ? 50 : 100;

    // An unregistered emulator reads the settings file's own name as folder and executable:
    // a file, not a folder or a program, so the start fails below and says so.
    const std::string folder = store.read(keys::kEmuDirs, name,
                                          tab == SystemTab::ArcadeSingle ? "" : core::kMainIni,
                                          size, core::kRegistry);
    const std::string exe = store.read(keys::kEmuExes, name, core::kMainIni, size, core::kRegistry);
    const std::string install =
        store.read(keys::kQuirn, keys::kDefaultDir, core::kMainIni, size, core::kMainIni);
    r.labels.folder = folder;
    r.labels.executable = exe;
    r.labels.installDir = install;
    std::string options;
    if (!sim) {
        options = store.read(keys::kEmuCmd, name, "", 100, core::kRegistry);
        r.labels.options = options;
    }

    if (tab == SystemTab::ArcadeSingle && folder.empty()) {
        r.message = kEmuNotFound;
        return r;
    }

    const std::string optionsPart = sim ? std::string() : " " + options;
    std::string romArg;
    if ((tab == SystemTab::Console || tab == SystemTab::Handhelds) && !request.romFile.empty()) {
        romArg = wantsFullRomPath(request.fullPathSetting)
                     ? platform::joinPath(request.romFolder, request.romFile)
                     : request.romFile;
    }
    const std::string romPart = romArg.empty() ? std::string() : " " + romArg;

    r.process.commandLine = exe + romPart + optionsPart;
    // The rom file is one argument whatever its name holds; the options are the user's
    // command-line text and split as such.
    r.process.argv = {exe};
    if (!romArg.empty()) r.process.argv.push_back(romArg);
    for (std::string& option : platform::tokenizeArguments(options))
        r.process.argv.push_back(std::move(option));
    r.process.windowState = tabInfo(tab).windowState;

    // The emulator folder must be one the started program can have as its working folder.
    const std::string workDir = workingFolder(store.paths(), folder);
    r.process.workingDir = workDir;
    if (workDir.empty() || !platform::canEnter(workDir)) {
        r.message = kNotFound;
        r.startError = "cannot enter the emulator folder";
        return r;
    }
    EmulatorStart started =
        startEmulator(store.paths(), name, r.process.argv, workDir, r.process.windowState);
    if (!started.started.ok) {
        r.message = kNotFound;
        r.startError = started.started.error;
        return r;
    }
    r.started = true;
    r.process.watch = started.watch;
    r.minimizeMain = true;
    r.hideHistory = tab == SystemTab::ArcadeSingle;
    return r;
}

}  // namespace launch
