// The built-in window classes of the layer: "EDIT", "BUTTON" and "STATIC".
#pragma once

#include <span>

#include "platform/user/builtin_classes.h"

namespace platform {

// The list the layer's start-up registers.
std::span<const BuiltinClass> BuiltinControlClasses();

}  // namespace platform
