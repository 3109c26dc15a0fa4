// Registers the layer's built-in window classes.
#include "platform/controls/control_classes.h"

namespace platform {

void RegisterControlClasses() {}

}  // namespace platform
