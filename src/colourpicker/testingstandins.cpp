// The testing variant of the library: tests may put a stand-in in place of the system colour
// dialog.
#include "tintbox5_testing.h"

namespace tintbox {

namespace {
SystemColourDialogHook& standInSlot() {
    static SystemColourDialogHook hook;
    return hook;
}
} // namespace

const SystemColourDialogHook* systemColourDialogStandIn() {
    return &standInSlot();
}

void setSystemColourDialogHook(SystemColourDialogHook hook) {
    standInSlot() = std::move(hook);
}

} // namespace tintbox
