/*
 * Turns a launcher's report into the window's outcome: the labels read, a start error as a
 * warning, and the message; only after a start also the window acts, the process and the
 * after-game steps.
 */
#include "launch/outcome.h"

namespace launch {

core::Outcome outcome(const LaunchReport& r) {
    core::Outcome o;
    const std::pair<core::Value, const std::optional<std::string>*> labels[] = {
        {core::Value::LaunchFolder, &r.labels.folder},       {core::Value::LaunchExecutable, &r.labels.executable},
        {core::Value::LaunchInstallDir, &r.labels.installDir}, {core::Value::LaunchOptions, &r.labels.options},
        {core::Value::LaunchSwitch, &r.labels.gameSwitch},   {core::Value::LaunchRomDir, &r.labels.romDir},
    };
    // An unread label (nullopt) sets nothing, so the window's label keeps its value.
    for (const auto& [value, read] : labels)
        if (*read) o.set(value, **read);
    if (!r.startError.empty())
        o.warnings.push_back("The emulator could not be started: " + r.process.commandLine + " in " +
                             r.process.workingDir + " - " + r.startError);
    if (!r.message.empty()) o.tell(r.message);
    // A failed start keeps its labels, warning and message but adds nothing to watch or undo.
    if (!r.started) return o;
    if (r.minimizeMain) o.act(core::Act::MinimizeMain);
    if (r.hideHistory) o.act(core::Act::HideHistory);
    if (r.hideDocuments) o.act(core::Act::HideDocuments);
    o.started = r.process;
    o.afterGame = r.afterGame;
    return o;
}

}  // namespace launch
