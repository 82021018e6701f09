/*
 * Joins a signal's abbreviation and the system's description of it into one label.
 */
#include "platform/signals.h"

#include <cstring>

namespace platform {

std::string signalLabel(int signal) {
    const char* name = ::sigabbrev_np(signal);
    // No abbreviation means the number is no signal, so the label is empty.
    if (!name) return {};
    const char* what = ::sigdescr_np(signal);
    return std::string("SIG") + name + (what ? std::string(", ") + what : std::string());
}

}  // namespace platform
