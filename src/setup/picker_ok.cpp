/*
 * Turns the OK of the executable picker and of the option file picker into a result for the
 * window: either a refusal text alone, or the registration's outcome with the picker hidden.
 */
#include "setup/picker_ok.h"

namespace setup {

ExecutablePickerOk confirmExecutablePicker(const core::SettingsStore& store,
                                           const platform::PathMap& paths,
                                           const std::string& emulator,
                                           const std::string& nativeFolder,
                                           const std::string& fileName) {
    ExecutablePickerOk r;
    if (fileName.empty()) {
        r.refusal = kPickProgramFirst;
        return r;
    }
    r.registration = registerExecutable(store, paths, emulator, nativeFolder, fileName);
    // This is set even when the registration returned without writing or a write failed; the
    // window then shows the notice from registration.saved instead of keeping the picker open.
    r.hidePicker = true;
    return r;
}

OptionFilePickerOk confirmOptionFilePicker(const core::SettingsStore& store,
                                           const platform::PathMap& paths,
                                           const std::string& emulator,
                                           const std::string& nativeFolder,
                                           const std::string& fileName) {
    OptionFilePickerOk r;
    if (fileName.empty()) {
        r.refusal = kPickIniFirst;
        return r;
    }
    r.registration = registerOptionFile(store, paths, emulator, nativeFolder, fileName);
    r.hidePicker = true;
    return r;
}

}  // namespace setup
