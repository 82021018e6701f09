#pragma once
#include <string>

namespace platform {

// A signal by its name and what it means, for a message: "SIGSEGV, Segmentation fault".
// Only the name when the system gives no description; "" for a number that is no signal.
std::string signalLabel(int signal);

}  // namespace platform
