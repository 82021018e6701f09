#include "launch/system_launch.h"

#include "core/keys.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace launch {

namespace {

// What each launcher reads. The simulator launcher reads with size 50 where the others read
// with 100; an unregistered emulator reads the settings file's own name as folder (except on
// the single-arcade tab) and executable: a file, not a folder or a program, so the start
// fails below and says so.
struct Readers {
    core::TableReader folder;
    core::TableReader executable;
    core::KeyReader installDir;
};

const Readers& readersFor(SystemTab tab) {
    namespace settings = core::settings;
    static constexpr Readers kSingleArcade{settings::kEmuDirsForLaunch, settings::kEmuExesForLaunch,
                                           settings::kInstallDirForLaunch};
    static constexpr Readers kSimulator{settings::kEmuDirsForSimulator, settings::kEmuExesForSimulator,
                                        settings::kInstallDirForSimulator};
    static constexpr Readers kOthers{settings::kEmuDirsForConsole, settings::kEmuExesForLaunch,
                                     settings::kInstallDirForLaunch};
    if (tab == SystemTab::ArcadeSingle) return kSingleArcade;
    return tab == SystemTab::Simulators ? kSimulator : kOthers;
}

}  // namespace

bool wantsFullRomPath(const std::string& fullPathSetting) {
    return fullPathSetting.empty() || fullPathSetting == "yes";
}

SystemLaunchResult launchSystem(const SystemLaunchRequest& request,
                                const core::SettingsStore& store) {
    SystemLaunchResult r;
    const SystemTab tab = request.tab;
    const std::string& name = request.emulator;
    const bool sim = tab == SystemTab::Simulators;
    const Readers& readers = readersFor(tab);
    const std::string folder = store.read(readers.folder, name);
    const std::string exe = store.read(readers.executable, name);
    const std::string install = store.read(readers.installDir);
    r.labels.folder = folder;
    r.labels.executable = exe;
    r.labels.installDir = install;
    std::string options;
    if (!sim) {
        options = store.read(core::settings::kCommandOptions, name);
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
        // The emulator would read a file named "-x.nes" as one of its options. "./" names the
        // same file, relative to the same working folder, as something no option starts with.
        if (romArg.front() == '-') romArg = "./" + romArg;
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
