#include "launch/arcade_launch.h"

#include <optional>
#include <vector>

#include "launch/gameini.h"
#include "launch/names.h"
#include "platform/fs.h"

namespace launch {

namespace {

constexpr const char* kAvailable = "cfg\\multiarc\\available.txt";
constexpr const char* kClones = "cfg\\multiarc\\clones.txt";

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (s == n) return true;
    }
    return false;
}

// The whole list, or nothing when it cannot be read or a line of it is short of fields.
std::optional<std::vector<core::Record>> readList(const core::Catalog& catalog,
                                                  const char* file, std::size_t fields) {
    core::CatalogInfo info;
    auto records = catalog.read(file, fields, &info);
    if (!records || !info.complete) return std::nullopt;
    return records;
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

}  // namespace

std::string cantCopyMessage(const std::string& set, const platform::FileResult& why) {
    // A target that is there and cannot be replaced, or a source that is gone, is what the
    // fixed message says; a full disk or a failing device is told as what it is.
    if (why.error != platform::FileError::DiskFull && why.error != platform::FileError::Io)
        return kCantCopy;
    return "Can't Copy " + set + ".zip: " + why.reason;
}

ArcadeLaunchResult launchArcade(const ArcadeLaunchRequest& request,
                                const core::SettingsStore& store, const core::Catalog& catalog,
                                core::Prompter& prompter) {
    ArcadeLaunchResult r;
    const platform::PathMap& paths = store.paths();
    const std::string& E = request.emulator;
    const std::string& S = request.romSet;

    auto fail = [&](ArcadeRoute route, const char* message) {
        r.route = route;
        r.message = message;
        return r;
    };

    // Step 2: the registration, shown in the hidden labels as read.
    const std::string F = store.read("Emu_Dirs", E, "", 100, core::kRegistry);
    const std::string X = store.read("Emu_Exes", E, core::kMainIni, 100, core::kRegistry);
    const std::string D = store.read("QUIRN", "DefaultDir", core::kMainIni, 100, core::kMainIni);
    const std::string W = store.read("Emu_Ext", E, "space", 100, core::kMainIni);
    const std::string O = store.read("Emu_Cmd", E, "", 100, core::kRegistry);
    r.labels.options = O;
    r.labels.folder = F;
    r.labels.executable = X;
    r.labels.installDir = D;
    r.labels.gameSwitch = W;
    const std::string optionsText = " " + O;

    if (F.empty()) return fail(ArcadeRoute::EmuNotFound, kEmuNotFound);
    // The rom set name names files in the emulator's rom folder; one that could reach
    // outside it ends the launch before anything is touched.
    if (!isSafeSetName(S)) return fail(ArcadeRoute::NotFound, kNotFound);

    const std::string switchText = mapSwitch(W);
    bool copyNeeded = true;
    std::string P;

    // Step 6: with "Available", the folder where the scan found the game (last record wins);
    // the plain emulators find roms there themselves, so they need no staging.
    if (request.available) {
        if (isOneOf(E, {"Mame", "Kem", "CPS2Mame", "MameCps"})) copyNeeded = false;
        auto avail = readList(catalog, kAvailable, 4);
        if (!avail) return fail(ArcadeRoute::NotFound, kNotFound);
        for (const core::Record& rec : *avail) {
            if (rec[0] == S) P = rec[3];
        }
    }

    // Step 7: the default rom folder.
    const std::string R = store.read("Emu_romdir", E, "", 100, core::kRegistry);
    r.labels.romDir = R;
    if (copyNeeded && R.empty()) {
        prompter.inform(kNoDefaultRomDir);
        copyNeeded = false;
    }

    // Step 8: a clone is staged by its parent's zip (last record wins).
    auto clones = readList(catalog, kClones, 2);
    if (!clones) return fail(ArcadeRoute::NotFound, kNotFound);
    std::string G = S;
    for (const core::Record& rec : *clones) {
        if (rec[0] == S) G = rec[1];
    }
    if (!isSafeSetName(G)) return fail(ArcadeRoute::NotFound, kNotFound);

    // Step 9: rom staging, once per record of the staged set.
    auto avail = readList(catalog, kAvailable, 4);
    if (!avail) return fail(ArcadeRoute::NotFound, kNotFound);
    const std::string nativeR = R.empty() ? std::string() : paths.native(R);
    const std::string stagedZip =
        nativeR.empty() ? std::string() : platform::joinPath(nativeR, G + ".zip");
    // Half copies of an earlier launch that was killed mid-copy take room in the rom folder.
    if (copyNeeded && !nativeR.empty()) platform::removeStaleTemps(nativeR);
    bool romCopied = false;
    for (const core::Record& rec : *avail) {
        if (rec[0] != G) continue;
        if (!nativeR.empty() && (platform::lookupFile(stagedZip) ||
                                 platform::hasOrdinaryFile(platform::joinPath(nativeR, G)))) {
            copyNeeded = false;
        }
        if (copyNeeded) {
            const std::string source = paths.native(rec[3] + G + ".zip");
            if (stagedZip.empty() || source.empty()) return fail(ArcadeRoute::CantCopy, kCantCopy);
            const platform::FileResult copied = platform::copyFile(source, stagedZip);
            if (!copied) {
                r.route = ArcadeRoute::CantCopy;
                r.message = cantCopyMessage(G, copied);
                return r;
            }
            romCopied = true;
        }
    }

    // From here a failure undoes this launch's own file changes: the emulator never ran.
    bool swapped = false;
    bool optionFileExisted = false;
    std::string nativeI;
    std::string nativeBackup;
    auto undoAndFail = [&]() {
        if (swapped) {
            // A copy back that fails leaves the backup in cfg\gameini; the launch fails either way.
            if (optionFileExisted) (void)platform::copyFile(nativeBackup, nativeI);
            else platform::removeFile(nativeI);
        }
        if (romCopied) platform::removeFile(stagedZip);
        return fail(ArcadeRoute::NotFound, kNotFound);
    };

    // Step 10.
    if (copyNeeded || E == "Nebula") P.clear();

    // Step 11: the per-game option file replaces the emulator's own for this play.
    const std::string I = store.read("Emu_INI", E, "", 100, core::kRegistry);
    const std::string perGame = paths.native(gameIniFile(E, request.listEntry));
    if (!perGame.empty() && platform::lookupFile(perGame)) {
        nativeI = I.empty() ? std::string() : paths.native(I);
        nativeBackup = paths.native(gameIniBackup(E));
        if (nativeI.empty() || nativeBackup.empty()) return undoAndFail();
        // The files under cfg\gameini are read and replaced by name: a link there would bring
        // in, or overwrite, a file from anywhere.
        if (platform::isLink(perGame) || platform::isLink(nativeBackup)) return undoAndFail();
        platform::removeStaleTemps(platform::dirName(nativeI));
        platform::removeStaleTemps(platform::dirName(nativeBackup));
        // The backup is taken now, from the option file as it is: an older backup may hold
        // options the user has changed since, and restoring it would lose them. Without an
        // option file there is nothing to keep: the restore removes the per-game copy.
        if (platform::isOrdinaryFile(nativeI)) {
            if (!platform::copyFile(nativeI, nativeBackup)) return undoAndFail();
            optionFileExisted = true;
        } else if (platform::pathExists(nativeI)) {
            return undoAndFail();  // a folder or a dangling link where the option file belongs
        }
        if (!platform::copyFile(perGame, nativeI)) return undoAndFail();
        swapped = true;
    }

    // Step 12.
    if (isOneOf(E, {"Mame32", "MameCPS32", "StretchMame32"})) P.clear();

    // Steps 13 and 14: start in the emulator folder.
    const std::string nativeP = P.empty() ? std::string() : nativeFolderWithSlash(paths, P);
    r.process.commandLine = X + switchText + P + S + optionsText;
    r.process.processCommandLine =
        quoteProgram(X) + switchText + quoteArgument(nativeP + S) + optionsText;
    r.process.windowState = platform::WindowState::Normal;
    const std::string workDir = workingFolder(paths, F);
    r.process.workingDir = workDir;
    if (!P.empty() && nativeP.empty()) {
        r.startError = "the rom folder lies on no known drive";
        return undoAndFail();
    }
    if (workDir.empty() || !platform::canEnter(workDir)) {
        r.startError = "cannot enter the emulator folder";
        return undoAndFail();
    }
    EmulatorStart started = startEmulator(paths, E, r.process.processCommandLine, workDir,
                                          r.process.windowState);
    if (!started.started.ok) {
        r.startError = started.started.error;
        return undoAndFail();
    }

    // Steps 15 to 18: the launcher's own folder never changed; the rest is for the window
    // and the later phases.
    r.route = ArcadeRoute::Started;
    r.process.watch = started.watch;
    r.message.clear();
    r.minimizeMain = r.hideHistory = r.hideDocuments = true;
    if (romCopied) {
        r.pending.deleteTempRom = true;
        r.pending.tempRom = stagedZip;
    }
    if (swapped) {
        r.pending.restoreOptionFile = true;
        r.pending.backup = nativeBackup;
        r.pending.optionFile = nativeI;
        r.pending.optionFileWasMissing = !optionFileExisted;
    }
    return r;
}

CleanupResult deleteTempRom(const ArcadeCleanup& pending) {
    CleanupResult r;
    if (!pending.deleteTempRom) return r;
    if (!platform::removeFile(pending.tempRom)) {
        r.ok = false;
        r.message = kNotFound;
    }
    return r;
}

CleanupResult restoreOptionFile(const ArcadeCleanup& pending) {
    CleanupResult r;
    if (!pending.restoreOptionFile) return r;
    const bool restored = pending.optionFileWasMissing
                              ? platform::removeFile(pending.optionFile)
                              : !platform::isLink(pending.backup) &&
                                    platform::copyFile(pending.backup, pending.optionFile).ok();
    if (!restored) {
        r.ok = false;
        r.message = kNotFound;
    }
    return r;
}

void runArcadeCleanups(const ArcadeCleanup& pending, core::Prompter& prompter) {
    if (pending.deleteTempRom) {
        prompter.inform(kDeleteTempRomQuestion);
        const CleanupResult d = deleteTempRom(pending);
        if (!d.ok) prompter.inform(d.message);
    }
    if (pending.restoreOptionFile) {
        prompter.inform(kRestoreDefaultsQuestion);
        const CleanupResult o = restoreOptionFile(pending);
        if (!o.ok) prompter.inform(o.message);
    }
}

}  // namespace launch
