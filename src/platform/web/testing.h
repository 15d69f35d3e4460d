#pragma once
// Test seam of the web layer: windows that show pages can be exercised with a stand-in module,
// without starting the engine.
#include "webmodule.h"

namespace korvel::web {
// Replaces the module for every view created from now on; nullptr goes back to the real one.
void setModuleForTesting(const ModuleApi* api);
} // namespace korvel::web
