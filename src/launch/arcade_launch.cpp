#include "launch/arcade_launch.h"

#include "core/settings.h"

#include <initializer_list>

#include "core/keys.h"
#include "launch/gameini.h"
#include "launch/names.h"
#include "launch/option_swap.h"
#include "launch/watch.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace launch {

namespace {

// Settings of the arcade launch are read with this size: at most 99 characters each.

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (s == n) return true;
    }
    return false;
}

// With "Available", these emulators find the roms in the scanned folders themselves.
bool findsScannedRoms(const std::string& emulator) {
    return isOneOf(emulator, {"Mame", "Kem", "CPS2Mame", "MameCps"});
}

// These emulators never take a folder before the rom set name.
bool takesNoRomFolder(const std::string& emulator) {
    return isOneOf(emulator, {"Mame32", "MameCPS32", "StretchMame32"});
}

std::string mapSwitch(const std::string& gameSwitch) {
    const std::string text = " " + gameSwitch;
    if (text == " space") return " ";
    if (text == " -game") return " -game ";
    if (text == " -g") return " -g ";
    return text;
}

std::string nativeFolderWithSlash(const platform::PathMap& paths, const std::string& stored) {
    std::string native = paths.native(stored);
    if (!native.empty() && native.back() != '/') native += '/';
    return native;
}

std::string nativeOrEmpty(const platform::PathMap& paths, const std::string& stored) {
    return stored.empty() ? std::string() : paths.native(stored);
}

// R/G.zip in native form; empty when R is empty or on no known drive.
std::string stagedZipPath(const platform::PathMap& paths, const std::string& romDir,
                          const std::string& set) {
    const std::string nativeRomDir = nativeOrEmpty(paths, romDir);
    return nativeRomDir.empty() ? std::string() : platform::joinPath(nativeRomDir, set + ".zip");
}

// The process's arguments: the switch's words, the game (the prefix in native form and the
// set name, one argument whatever they hold), the words of the command options. A switch
// text that does not end in a blank runs straight into the game ("-rompath=" + "pacman"),
// so the game joins its last word, as one command-line text would read.
std::vector<std::string> commandArgv(const std::string& program, const std::string& switchText,
                                     const std::string& game, const std::string& options) {
    std::vector<std::string> argv{program};
    std::vector<std::string> words = platform::tokenizeArguments(switchText);
    const bool joined = !words.empty() && switchText.back() != ' ' && switchText.back() != '\t';
    if (joined) words.back() += game;
    argv.insert(argv.end(), words.begin(), words.end());
    if (!joined && !game.empty()) argv.push_back(game);
    for (std::string& word : platform::tokenizeArguments(options)) argv.push_back(std::move(word));
    return argv;
}

UndoStep deleteTempRomStep(const RomStaging& staging) {
    return {UndoStep::Kind::DeleteTempRom, kDeleteTempRomQuestion, staging.to, "", ""};
}

UndoStep restoreOptionFileStep(const OptionFileSwap& swap) {
    if (swap.optionFileExisted)
        return {UndoStep::Kind::RestoreOptionFile, kRestoreDefaultsQuestion, swap.optionFile, swap.backup, ""};
    return {UndoStep::Kind::RestoreOptionFile, kRestoreDefaultsQuestion, swap.optionFile, "",
            swap.backup + kSwapMarkSuffix};
}

void readLists(const std::string& set, const core::Catalog& catalog, ArcadeLaunchValues& v) {
    // A clone is staged by its parent's zip (the last record wins).
    v.stagedSet = set;
    core::CatalogInfo info;
    v.cloneListRead = catalog.forEach(
        keys::kCloneList, 2,
        [&](const core::Record& rec) {
            if (rec[0] == set) v.stagedSet = rec[1];
        },
        &info);
    v.cloneListRead = v.cloneListRead && info.complete;

    // One pass over the available list gives both the set's scanned folder (the last record
    // wins) and the folder the staging copies from (the first record of the staged set).
    v.availableListRead = catalog.forEach(
        keys::kAvailableList, 4,
        [&](const core::Record& rec) {
            if (rec[0] == set) v.setFolder = rec[3];
            if (rec[0] == v.stagedSet && !v.stagedSetFolder) v.stagedSetFolder = rec[3];
        },
        &info);
    v.availableListRead = v.availableListRead && info.complete;
}

void readFileFacts(const ArcadeLaunchRequest& request, const platform::PathMap& paths,
                   ArcadeLaunchValues& v) {
    // An unsafe staged set name is never looked up: the plan refuses it.
    const std::string zip = stagedZipPath(paths, v.romDir, v.stagedSet);
    if (!zip.empty() && isSafeSetName(v.stagedSet)) {
        const std::string folder = platform::joinPath(paths.native(v.romDir), v.stagedSet);
        v.stagedSetInRomDir = platform::lookupFile(zip) || platform::hasOrdinaryFile(folder);
    }
    const std::string perGame = paths.native(gameIniFile(request.emulator, request.listEntry));
    v.perGameFileExists = !perGame.empty() && platform::lookupFile(perGame).has_value();
    const std::string optionFile = nativeOrEmpty(paths, v.optionFile);
    v.optionFileExists = !optionFile.empty() && platform::isOrdinaryFile(optionFile);
    v.unfinishedSwap = platform::pathExists(paths.native(gameIniSwapMark(request.emulator)));
}

// The working values of one launch while its plan is made, step by step.
class Planner {
public:
    Planner(const ArcadeLaunchRequest& request, const ArcadeLaunchValues& values,
            const platform::PathMap& paths)
        : request_(request), values_(values), paths_(paths) {
        plan_.emulator = request.emulator;
        plan_.labels.folder = values.emulatorFolder;
        plan_.labels.executable = values.executable;
        plan_.labels.installDir = values.installDir;
        plan_.labels.options = values.options;
        plan_.labels.gameSwitch = values.gameSwitch;
    }

    ArcadePlanned plan();

private:
    ArcadeLaunchFailure fail(std::string message, std::string why = {}) const;
    bool planRomFolder();
    std::optional<ArcadeLaunchFailure> planStaging();
    std::optional<ArcadeLaunchFailure> planSwap();
    ArcadePlanned planStart();

    const ArcadeLaunchRequest& request_;
    const ArcadeLaunchValues& values_;
    const platform::PathMap& paths_;
    ArcadeLaunchPlan plan_;
    bool copyNeeded_ = true;  // rom staging may copy
    std::string prefix_;      // P: the scanned folder put before the set name, stored form
};

ArcadeLaunchFailure Planner::fail(std::string message, std::string why) const {
    ArcadeLaunchFailure f;
    f.notices = plan_.notices;
    f.report.message = std::move(message);
    f.report.startError = std::move(why);
    f.report.labels = plan_.labels;
    f.report.process.commandLine = plan_.commandLine;
    f.report.process.argv = plan_.argv;
    f.report.process.workingDir = plan_.workingDir;
    f.report.process.windowState = plan_.windowState;
    return f;
}

ArcadePlanned Planner::plan() {
    const std::string& emulator = request_.emulator;
    if (values_.emulatorFolder.empty()) return fail(kEmuNotFound);
    // The rom set name names files in the emulator's rom folder; one that could reach
    // outside it ends the launch before anything is touched.
    if (!isSafeSetName(request_.romSet)) return fail(kNotFound);
    if (!planRomFolder()) return fail(kNotFound);
    if (!values_.cloneListRead || !isSafeSetName(values_.stagedSet)) return fail(kNotFound);
    if (!values_.availableListRead) return fail(kNotFound);
    if (auto failed = planStaging()) return *failed;
    if (copyNeeded_ || emulator == "Nebula") prefix_.clear();
    if (auto failed = planSwap()) return *failed;
    if (takesNoRomFolder(emulator)) prefix_.clear();
    return planStart();
}

// With "Available", the folder where the scan found the game; then the default rom folder.
// False when the available list is needed and could not be read.
bool Planner::planRomFolder() {
    if (request_.available) {
        if (findsScannedRoms(request_.emulator)) copyNeeded_ = false;
        if (!values_.availableListRead) return false;
        if (values_.setFolder) prefix_ = *values_.setFolder;
    }
    plan_.labels.romDir = values_.romDir;
    if (copyNeeded_ && values_.romDir.empty()) {
        plan_.notices.push_back(kNoDefaultRomDir);
        copyNeeded_ = false;
    }
    return true;
}

// The staged set's zip is copied from the first folder the scan found it in, unless the
// rom folder has the set already or staging is off.
std::optional<ArcadeLaunchFailure> Planner::planStaging() {
    if (!values_.stagedSetFolder) return std::nullopt;
    if (values_.stagedSetInRomDir) copyNeeded_ = false;
    if (!copyNeeded_) return std::nullopt;
    const std::string& set = values_.stagedSet;
    RomStaging staging{set, paths_.native(*values_.stagedSetFolder + set + ".zip"),
                       stagedZipPath(paths_, values_.romDir, set)};
    if (staging.from.empty() || staging.to.empty()) return fail(kCantCopy);
    plan_.afterGame.push_back(deleteTempRomStep(staging));
    plan_.staging = std::move(staging);
    return std::nullopt;
}

// The per-game option file replaces the emulator's own for this play.
std::optional<ArcadeLaunchFailure> Planner::planSwap() {
    if (!values_.perGameFileExists) return std::nullopt;
    OptionFileSwap swap;
    swap.perGameFile = paths_.native(gameIniFile(request_.emulator, request_.listEntry));
    swap.optionFile = nativeOrEmpty(paths_, values_.optionFile);
    swap.backup = paths_.native(gameIniBackup(request_.emulator));
    // After a swap that never got its restore the backup holds the user's options: they go
    // back before this swap and again after it, whatever the option file is now.
    swap.optionFileExisted = values_.optionFileExists || values_.unfinishedSwap;
    if (swap.optionFile.empty() || swap.backup.empty()) return fail(kNotFound);
    plan_.afterGame.push_back(restoreOptionFileStep(swap));
    plan_.swap = std::move(swap);
    return std::nullopt;
}

ArcadePlanned Planner::planStart() {
    const std::string switchText = mapSwitch(values_.gameSwitch);
    const std::string nativePrefix =
        prefix_.empty() ? std::string() : nativeFolderWithSlash(paths_, prefix_);
    plan_.commandLine = values_.executable + switchText + prefix_ + request_.romSet + " " +
                        values_.options;
    plan_.argv = commandArgv(values_.executable, switchText, nativePrefix + request_.romSet,
                             values_.options);
    plan_.workingDir = workingFolder(paths_, values_.emulatorFolder);
    if (!prefix_.empty() && nativePrefix.empty())
        return fail(kNotFound, "the rom folder lies on no known drive");
    if (plan_.workingDir.empty()) return fail(kNotFound, "the emulator folder lies on no known drive");
    return plan_;
}

// A launch that fails after changing files: they are taken back, newest first, because
// the emulator never ran.
LaunchReport failAfter(LaunchReport report, const std::vector<UndoStep>& done, std::string why) {
    for (auto step = done.rbegin(); step != done.rend(); ++step) undo(*step);
    report.message = kNotFound;
    report.startError = std::move(why);
    return report;
}

}  // namespace

std::string cantCopyMessage(const std::string& set, const platform::FileResult& why) {
    // A target that is there and cannot be replaced, or a source that is gone, is what the
    // fixed message says; a full disk or a failing device is told as what it is.
    if (why.error != platform::FileError::DiskFull && why.error != platform::FileError::Io)
        return kCantCopy;
    return "Can't Copy " + set + ".zip: " + why.reason;
}

ArcadeLaunchValues readArcadeLaunch(const ArcadeLaunchRequest& request,
                                    const core::SettingsStore& store,
                                    const core::Catalog& catalog) {
    ArcadeLaunchValues v;
    const std::string& emulator = request.emulator;
    v.emulatorFolder = store.read(core::settings::kEmuDirsForLaunch, emulator);
    v.executable = store.read(core::settings::kEmuExesForLaunch, emulator);
    v.installDir = store.read(core::settings::kInstallDirForLaunch);
    v.gameSwitch = store.read(core::settings::kGameSwitch, emulator);
    v.options = store.read(core::settings::kCommandOptions, emulator);
    v.romDir = store.read(core::settings::kRomdirForLaunch, emulator);
    v.optionFile = store.read(core::settings::kOptionFile, emulator);
    readLists(request.romSet, catalog, v);
    readFileFacts(request, store.paths(), v);
    return v;
}

ArcadePlanned planArcadeLaunch(const ArcadeLaunchRequest& request,
                               const ArcadeLaunchValues& values, const platform::PathMap& paths) {
    return Planner(request, values, paths).plan();
}

const std::vector<std::string>& notices(const ArcadePlanned& planned) {
    return std::visit([](const auto& p) -> const std::vector<std::string>& { return p.notices; },
                      planned);
}

LaunchReport runArcadeLaunch(const ArcadePlanned& planned, const platform::PathMap& paths) {
    if (const auto* failure = std::get_if<ArcadeLaunchFailure>(&planned)) return failure->report;
    return runArcadeLaunch(std::get<ArcadeLaunchPlan>(planned), paths);
}

LaunchReport runArcadeLaunch(const ArcadeLaunchPlan& plan, const platform::PathMap& paths) {
    LaunchReport r;
    r.labels = plan.labels;
    r.process.commandLine = plan.commandLine;
    r.process.argv = plan.argv;
    r.process.workingDir = plan.workingDir;
    r.process.windowState = plan.windowState;
    std::vector<UndoStep> done;  // what this launch changed so far
    if (plan.staging) {
        // Half copies of an earlier launch that was killed mid-copy take room in the folder.
        platform::removeStaleTemps(platform::dirName(plan.staging->to));
        const platform::FileResult copied = platform::copyFile(plan.staging->from, plan.staging->to);
        if (!copied.ok()) {
            r.message = cantCopyMessage(plan.staging->set, copied);
            return r;
        }
        done.push_back(deleteTempRomStep(*plan.staging));
    }
    if (plan.swap) {
        if (!swapOptionFile(*plan.swap)) return failAfter(r, done, {});
        done.push_back(restoreOptionFileStep(*plan.swap));
    }
    if (!platform::canEnter(plan.workingDir))
        return failAfter(r, done, "cannot enter the emulator folder");
    EmulatorStart started =
        startEmulator(paths, plan.emulator, plan.argv, plan.workingDir, plan.windowState);
    if (!started.started.ok) return failAfter(r, done, started.started.error);
    r.started = true;
    r.process.watch = started.watch;
    r.minimizeMain = r.hideHistory = r.hideDocuments = true;
    r.afterGame = plan.afterGame;
    return r;
}

bool undo(const UndoStep& step) {
    if (step.kind == UndoStep::Kind::DeleteTempRom) return platform::removeFile(step.file);
    return restoreOptionFile(step);
}

void runArcadeCleanups(const std::vector<UndoStep>& afterGame, core::Prompter& prompter) {
    for (const UndoStep& step : afterGame) {
        prompter.inform(step.question);
        if (!undo(step)) prompter.inform(kNotFound);
    }
}

}  // namespace launch
