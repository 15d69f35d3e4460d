// The shipped library: nothing stands in for the real dialogs.
#include "systemdialog.h"

namespace tintbox {

const SystemColourDialogHook* systemColourDialogStandIn() {
    return nullptr;
}

} // namespace tintbox
