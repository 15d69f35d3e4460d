#pragma once
// What the component-server entry points need from the rest of the library.

namespace tintbox {

// Pickers alive in this process (the library may be unloaded when none is).
int liveControlCount();

} // namespace tintbox
