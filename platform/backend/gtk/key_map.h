// Native keys in the layer's terms: GDK key values become Windows virtual-key codes, GDK
// modifier state becomes the backend's modifier bits.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>

#include "platform/win32/types.h"

namespace platform::gtk {

// The virtual-key code of a key, from its unshifted key value; 0 for keys the layer has no code
// for (punctuation, keys made up on the fly for input-method text).
UINT VirtualKeyFor(guint base_keyval);

// The unshifted key value of a hardware key in the event's group (so Shift+1 is still "1").
guint BaseKeyval(const GdkEventKey& event);

uint32_t ModifiersFor(guint gdk_state);

}  // namespace platform::gtk
