// The desktop theme's colours as the layer's system colours, read from GTK's own widgets: the
// face and its 3D shades from a window, text from a button, the edit colours from an entry, the
// highlight from an entry's selection, grey text from an insensitive button.
#pragma once

#include <map>

#include "platform/win32/types.h"

namespace platform::gtk {

// COLOR_* index to colour, for every index the theme decides.
std::map<int, COLORREF> ReadThemeColours();

}  // namespace platform::gtk
