#pragma once
// The outcome (core/outcome.h) of each operation whose result still has a shape of its own.
#include "arcade/arcade_tab.h"
#include "core/outcome.h"
#include "launch/outcome.h"
#include "launch/selection.h"
#include "media/documents.h"
#include "setup/picker_ok.h"
#include "setup/registration.h"

namespace ui {

core::Outcome outcomeOf(const launch::EmulatorChosen& r);
core::Outcome outcomeOf(const launch::SystemChosen& r);
core::Outcome outcomeOf(const launch::SingleArcadeChosen& r);
core::Outcome outcomeOf(const launch::LaunchReport& r);
core::Outcome outcomeOf(const arcade::TabEffects& fx);
core::Outcome outcomeOf(const setup::RegisterFolderResult& r);
core::Outcome outcomeOf(const setup::SetupChoice& c);
core::Outcome outcomeOf(const media::ManualOutcome& m);

}  // namespace ui
