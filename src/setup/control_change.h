#pragma once
#include "core/outcome.h"

namespace setup {

// What an operation asks the window to do with one control's enabled state.
using ControlChange = core::ControlChange;

}  // namespace setup
