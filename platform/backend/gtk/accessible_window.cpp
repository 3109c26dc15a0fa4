// A GtkWindow subclass that knows its HWND, and its accessible, derived from GTK's own window
// accessible (which keeps the window's active and showing states and window events).
#include "platform/backend/gtk/accessible_window.h"

#include <gtk/gtk-a11y.h>

#include <optional>

#include "platform/backend/accessibility.h"
#include "platform/backend/gtk/accessible_registry.h"
#include "platform/backend/gtk/control_accessible.h"

struct KestruneWindow {
  GtkWindow parent_instance;
  HWND hwnd;
};
struct KestruneWindowClass {
  GtkWindowClass parent_class;
};
struct KestruneWindowAccessible {
  GtkWindowAccessible parent_instance;
};
struct KestruneWindowAccessibleClass {
  GtkWindowAccessibleClass parent_class;
};

GType kestrune_window_get_type();
G_DEFINE_TYPE(KestruneWindowAccessible, kestrune_window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)
G_DEFINE_TYPE(KestruneWindow, kestrune_window, GTK_TYPE_WINDOW)

namespace {

HWND HwndOf(AtkObject* object) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  if (widget == nullptr) return nullptr;
  return G_TYPE_CHECK_INSTANCE_CAST(widget, kestrune_window_get_type(), KestruneWindow)->hwnd;
}

std::optional<platform::AccessibleInfo> InfoOf(AtkObject* object) {
  return platform::DescribeAccessible(HwndOf(object));
}

// A window without a title is named by its annotation, if it has one.
const gchar* GetName(AtkObject* object) {
  std::optional<platform::AccessibleInfo> info = InfoOf(object);
  if (!info || info->name_utf8.empty()) {
    return ATK_OBJECT_CLASS(kestrune_window_accessible_parent_class)->get_name(object);
  }
  return platform::gtk::KeepString(object, "kestrune-name", info->name_utf8);
}

AtkRole GetRole(AtkObject* object) {
  std::optional<platform::AccessibleInfo> info = InfoOf(object);
  if (!info) return ATK_ROLE_FRAME;
  switch (info->role) {
    case platform::AccessibleRole::kDialog:
      return ATK_ROLE_DIALOG;
    case platform::AccessibleRole::kWindow:
      return ATK_ROLE_WINDOW;
    default:
      return ATK_ROLE_FRAME;
  }
}

gint GetNChildren(AtkObject* object) {
  return static_cast<gint>(platform::AccessibleChildren(HwndOf(object)).size());
}

AtkObject* RefChild(AtkObject* object, gint index) {
  return platform::gtk::RefChildOf(HwndOf(object), index);
}

// GTK marks the window focused while it has no focused widget; when one of the layer's controls
// holds the focus, that control is the focused object, not the window.
AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set =
      ATK_OBJECT_CLASS(kestrune_window_accessible_parent_class)->ref_state_set(object);
  std::optional<platform::AccessibleInfo> info = InfoOf(object);
  if (info && !info->states.focused) atk_state_set_remove_state(set, ATK_STATE_FOCUSED);
  return set;
}

void Initialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(kestrune_window_accessible_parent_class)->initialize(object, data);
  platform::gtk::NoteWindowAccessible(
      G_TYPE_CHECK_INSTANCE_CAST(data, kestrune_window_get_type(), KestruneWindow)->hwnd);
}

}  // namespace

static void kestrune_window_accessible_init(KestruneWindowAccessible*) {}

static void kestrune_window_accessible_class_init(KestruneWindowAccessibleClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = Initialize;
  atk->get_name = GetName;
  atk->get_role = GetRole;
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->ref_state_set = RefStateSet;
}

static void kestrune_window_init(KestruneWindow* self) { self->hwnd = nullptr; }

static void kestrune_window_class_init(KestruneWindowClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass),
                                       kestrune_window_accessible_get_type());
}

namespace platform::gtk {

GtkWidget* NewLayerWindow(HWND hwnd) {
  auto* window = static_cast<KestruneWindow*>(
      g_object_new(kestrune_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  window->hwnd = hwnd;
  return GTK_WIDGET(window);
}

}  // namespace platform::gtk
