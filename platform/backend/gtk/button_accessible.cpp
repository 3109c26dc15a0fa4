// The ATK object of a push button: one action, "click", which presses the button as Space does.
#include "platform/backend/gtk/control_accessible.h"

namespace {

// Adds the AtkAction interface to the base control object, with index 0 as its single valid
// action. ActionInit fills the interface table when GObject sets up the type, and name, states and
// place are inherited from the control type.
constexpr char kClick[] = "click";

gint GetNActions(AtkAction*) { return 1; }

gboolean DoAction(AtkAction* action, gint index) {
  // For an index other than 0 the `&&` stops before the layer is called, and the caller gets
  // FALSE.
  return index == 0 && platform::DoDefaultAccessibleAction(platform::gtk::AsControl(action)->hwnd);
}

const gchar* GetName(AtkAction*, gint index) { return index == 0 ? kClick : nullptr; }

const gchar* GetDescription(AtkAction*, gint index) {
  return index == 0 ? "Presses the button" : nullptr;
}

const gchar* GetKeybinding(AtkAction*, gint) { return nullptr; }

void ActionInit(AtkActionIface* iface) {
  iface->get_n_actions = GetNActions;
  iface->do_action = DoAction;
  iface->get_name = GetName;
  iface->get_localized_name = GetName;
  iface->get_description = GetDescription;
  iface->get_keybinding = GetKeybinding;
}

}  // namespace

struct KestruneButtonAccessible {
  // The parent instance must stay the first member, since GObject treats a pointer to this struct
  // as a pointer to its parent type.
  KestruneControlAccessible parent_instance;
};
struct KestruneButtonAccessibleClass {
  KestruneControlAccessibleClass parent_class;
};

G_DEFINE_TYPE_WITH_CODE(KestruneButtonAccessible, kestrune_button_accessible,
                        kestrune_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit))

static void kestrune_button_accessible_init(KestruneButtonAccessible*) {}
static void kestrune_button_accessible_class_init(KestruneButtonAccessibleClass*) {}
