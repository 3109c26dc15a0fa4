// Where an edit box's characters are on screen and how they look (AtkText): character and range
// extents, the character at a point, and the one run of attributes the whole text has.
#pragma once

#include <atk/atk.h>

namespace platform::gtk {

void AddTextGeometry(AtkTextIface* iface);

}  // namespace platform::gtk
