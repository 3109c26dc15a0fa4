// The ATK object of one control of the layer (an edit box, a button, a label, a picture box):
// everything it says it reads from the layer when asked (platform/backend/accessibility.h).
// Subtypes add the interfaces of their role: text for edit boxes, an action for buttons, an
// image for pictures. A control that is gone answers as defunct.
#pragma once

#include <atk/atk.h>

#include <string>

#include "platform/backend/accessibility.h"

namespace platform::gtk {

// What the object last told assistive technology, so that it tells only what changed.
struct ControlMemory {
  bool gone = false;
  AccessibleStates states;
  std::string name;
  std::u16string text;  // edit boxes: the text, caret and selection last told
  size_t caret = 0;
  size_t selection_start = 0;
  size_t selection_end = 0;
};

}  // namespace platform::gtk

struct KestruneControlAccessible {
  AtkObject parent_instance;
  HWND hwnd;
  platform::gtk::ControlMemory* memory;
};
struct KestruneControlAccessibleClass {
  AtkObjectClass parent_class;
};
GType kestrune_control_accessible_get_type();
GType kestrune_entry_accessible_get_type();
GType kestrune_button_accessible_get_type();
GType kestrune_image_accessible_get_type();

namespace platform::gtk {

// A new object for `hwnd` of the type its role calls for, whose parent is `parent`.
AtkObject* NewControlAccessible(HWND hwnd, AccessibleRole role, AtkObject* parent);
KestruneControlAccessible* AsControl(gpointer object);
// The control's description, or nothing once it is gone.
std::optional<AccessibleInfo> InfoOf(gpointer object);
// Where the top-level window's client origin lies in screen, top-level window or parent
// coordinates: what turns the layer's places into those of assistive technology.
std::optional<POINT> OriginOf(gpointer object, AtkCoordType coords);
// A place in the top-level window's client coordinates (a character's, a picture's), in the
// asked ones; nothing when there is none or the control is gone.
std::optional<RECT> InCoords(gpointer object, std::optional<RECT> place, AtkCoordType coords);
// The control's place in screen, top-level window or parent coordinates.
RECT ExtentsOf(gpointer object, AtkCoordType coords);
// An edit box's text, caret and selection, or nothing once it is gone.
std::optional<AccessibleText> TextOf(gpointer object);
// Keeps `value` with the object and returns it, for ATK calls that return borrowed strings.
const gchar* KeepString(gpointer object, const char* key, const std::string& value);

}  // namespace platform::gtk
