// Key translation from GDK to virtual-key codes.
#include "platform/backend/gtk/key_map.h"

#include "platform/backend/backend.h"
#include "platform/win32/user.h"

namespace platform::gtk {
namespace {

// One row of the lookup table below: a GDK key value and the virtual-key code it becomes.
struct KeyPair {
  guint keyval;
  UINT vk;
};

// Keys outside the letter, digit and function-key ranges. Several key values may share one code:
// left and right Shift both give VK_SHIFT, and keypad Home gives VK_HOME.
constexpr KeyPair kNamedKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},  {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},   {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},       {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},    {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},        {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},      {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},      {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},          {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},      {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},  {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},  {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},     {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL}, {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},        {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},       {GDK_KEY_ISO_Level3_Shift, VK_MENU},
    {GDK_KEY_Menu, VK_APPS},
};

}  // namespace

// Letters of either case give the uppercase code, so GDK_KEY_c becomes 'A' + 2 = 'C'. The ranges
// are tried first, then the table.
UINT VirtualKeyFor(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // Keypad digits get the same codes as the top-row digits.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return '0' + (keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.keyval == keyval) return pair.vk;
  }
  // On 0 NativeWindow::OnKeyPress emits no key down and records no press, so the release is
  // dropped too; text from the input method still arrives.
  return 0;
}

// Needs a non-null event.window, which supplies the display. For the keypad 7 key the lookup finds
// KP_Home, inside the keypad range, so the event's own value decides: KP_7 with Num Lock on,
// KP_Home with it off.
guint BaseKeyval(const GdkEventKey& event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint keyval = 0;
  // Translated without Shift, so that the key, not the character, decides the code.
  if (!gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(0),
                                           event.group, &keyval, nullptr, nullptr, nullptr)) {
    // The keymap has no entry for this key and group, so the value GDK already translated stands
    // in, Shift included.
    return event.keyval;
  }
  // Keypad digits depend on Num Lock, which the unshifted lookup ignores.
  return keyval >= GDK_KEY_KP_Space && keyval <= GDK_KEY_KP_9 ? event.keyval : keyval;
}

// Serves key and mouse events alike. Bits other than these three, such as Caps Lock or held
// buttons, are dropped.
uint32_t ModifiersFor(guint gdk_state) {
  uint32_t modifiers = 0;
  if (gdk_state & GDK_SHIFT_MASK) modifiers |= kModShift;
  if (gdk_state & GDK_CONTROL_MASK) modifiers |= kModControl;
  if (gdk_state & GDK_MOD1_MASK) modifiers |= kModAlt;
  return modifiers;
}

}  // namespace platform::gtk
