#pragma once
// Where a set found in the user's rom folders is started from.
//
// A set needs files from several places: its own zip, its parent's, its BIOS's, its devices',
// the folders of its disks, each possibly in another rom folder. Copying the set's zip into
// the emulator's rom folder for one play (as the launch does for sets kept elsewhere) brings
// only one of them. An emulator with a rom path option (the multi-arcade emulator's
// -rompath, folders separated by ';') is told every rom folder that holds one of those
// places instead: it finds each file where the audit found it, nothing is copied, and there
// is nothing to clean up after the play. Emulators without such an option keep the copy.
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"

namespace audit {

struct RomPathPlan {
    bool startable = false;            // complete (or needing no file) and found in a rom folder
    Status status = Status::Unknown;
    std::vector<std::string> folders;  // native, in the rom folder list's order, each once
    std::string rompath;               // the folders joined with ';', for -rompath; empty when a
                                       // folder's own name holds a ';' (then copy, as before)
};

RomPathPlan romPathFor(const Audit& audit, std::string_view set);

}  // namespace audit
