// The built-in window classes of the layer: "EDIT", "BUTTON" and "STATIC".
#pragma once

namespace platform {

// Registers the built-in classes; the window area calls it before the first class lookup.
void RegisterControlClasses();

}  // namespace platform
