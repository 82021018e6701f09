#pragma once
// OK of the executable picker `emudir` and of the option file picker `frmINI`, refused when
// no file is selected. Registering "no file" would replace a working registration with an
// empty program name (or an option file that is only a folder), silently breaking an
// emulator that ran before; the user almost always meant to pick a file and missed. The
// refusal writes nothing and leaves the picker open on its folder so the file can be
// picked; the main window stays disabled until the picker is done.
#include <string>

#include "core/settings_store.h"
#include "platform/paths.h"
#include "setup/registration.h"

namespace setup {

inline constexpr const char* kPickProgramFirst =
    "No file is selected.\n\nSelect the emulator's program in the file list, then press OK.";
inline constexpr const char* kPickIniFirst =
    "No file is selected.\n\nSelect the emulator's INI file in the file list, then press OK.";

struct ExecutablePickerOk {
    std::string refusal;      // show in an OK box when not empty; nothing else happens
    bool hidePicker = false;  // the registration ran: hide the picker, give the main window back
    RegisterExecutableResult registration;
};
ExecutablePickerOk confirmExecutablePicker(const core::SettingsStore& store,
                                           const platform::PathMap& paths,
                                           const std::string& emulator,
                                           const std::string& nativeFolder,
                                           const std::string& fileName);

struct OptionFilePickerOk {
    std::string refusal;
    bool hidePicker = false;
    RegisterOptionFileResult registration;
};
OptionFilePickerOk confirmOptionFilePicker(const core::SettingsStore& store,
                                           const platform::PathMap& paths,
                                           const std::string& emulator,
                                           const std::string& nativeFolder,
                                           const std::string& fileName);

}  // namespace setup
