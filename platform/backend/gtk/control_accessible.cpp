// The base ATK object of a control: name, description, role, states, relations, children and
// place (AtkComponent), all read from the layer.
#include "platform/backend/gtk/control_accessible.h"

#include <gtk/gtk.h>

#include "platform/backend/gtk/accessible_registry.h"
#include "platform/backend/gtk/accessible_states.h"
#include "platform/win32/user.h"

namespace {

using platform::AccessibleInfo;
using platform::gtk::AsControl;
using platform::gtk::InfoOf;

// Answers ATK's questions about a control by asking the layer for a fresh description each time,
// through InfoOf. Once the object is marked gone, or the layer has no description, each query
// falls back to an empty or defunct answer. ControlMemory isn't the source of these answers: it
// holds the `gone` mark and the baseline for later change signals. NewControlAccessible picks the
// subtype, sets the handle, records that baseline and links the parent, in that order.
AtkRole AtkRoleOf(platform::AccessibleRole role) {
  switch (role) {
    case platform::AccessibleRole::kFrame:
      return ATK_ROLE_FRAME;
    case platform::AccessibleRole::kDialog:
      return ATK_ROLE_DIALOG;
    case platform::AccessibleRole::kWindow:
      return ATK_ROLE_WINDOW;
    case platform::AccessibleRole::kPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case platform::AccessibleRole::kEntry:
      return ATK_ROLE_ENTRY;
    case platform::AccessibleRole::kLabel:
      return ATK_ROLE_LABEL;
    case platform::AccessibleRole::kImage:
      return ATK_ROLE_IMAGE;
    case platform::AccessibleRole::kPanel:
      return ATK_ROLE_PANEL;
  }
  return ATK_ROLE_UNKNOWN;
}

const gchar* GetName(AtkObject* object) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  return info ? platform::gtk::KeepString(object, "kestrune-name", info->name_utf8) : nullptr;
}

const gchar* GetDescription(AtkObject* object) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  return info ? platform::gtk::KeepString(object, "kestrune-description", info->description_utf8)
              : nullptr;
}

AtkRole GetRole(AtkObject* object) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  return info ? AtkRoleOf(info->role) : ATK_ROLE_INVALID;
}

gint GetNChildren(AtkObject* object) {
  if (!InfoOf(object)) return 0;
  return static_cast<gint>(platform::AccessibleChildren(AsControl(object)->hwnd).size());
}

AtkObject* RefChild(AtkObject* object, gint index) {
  return InfoOf(object) ? platform::gtk::RefChildOf(AsControl(object)->hwnd, index) : nullptr;
}

// Searches the same list that RefChild indexes on the parent, so the two agree: the third child
// listed gets 2. The result is -1 for a control that is gone or not listed.
gint GetIndexInParent(AtkObject* object) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  if (!info) return -1;
  std::vector<HWND> siblings = platform::AccessibleChildren(info->parent);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == AsControl(object)->hwnd) return static_cast<gint>(i);
  }
  return -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  std::optional<AccessibleInfo> info = InfoOf(object);
  if (!info) {
    // A gone control reports DEFUNCT alone, because there are no layer states left to add.
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  platform::gtk::AddStates(set, info->states, info->role);
  return set;
}

// AccessibleOf may make the target's object here, so a label can be related to a control nobody
// has asked about yet. A null target, or one without an object, adds no relation.
void AddRelation(AtkRelationSet* set, AtkRelationType type, HWND target) {
  AtkObject* object = target != nullptr ? platform::gtk::AccessibleOf(target) : nullptr;
  if (object != nullptr) atk_relation_set_add_relation_by_type(set, type, object);
}

AtkRelationSet* RefRelationSet(AtkObject* object) {
  AtkRelationSet* set = atk_relation_set_new();
  if (std::optional<AccessibleInfo> info = InfoOf(object)) {
    AddRelation(set, ATK_RELATION_LABELLED_BY, info->labelled_by);
    AddRelation(set, ATK_RELATION_LABEL_FOR, info->label_for);
  }
  return set;
}

// ---- AtkComponent -------------------------------------------------------------------------------

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
  // A gone control yields an empty rectangle, so all four results are 0. Otherwise the size is the
  // difference of the edges: left 10 and right 110 give width 100.
  RECT r = platform::gtk::ExtentsOf(component, coords);
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

gboolean GrabFocus(AtkComponent* component) {
  return platform::FocusAccessible(AsControl(component)->hwnd);
}

AtkLayer GetLayer(AtkComponent*) { return ATK_LAYER_WIDGET; }

void ComponentInit(AtkComponentIface* iface) {
  iface->get_extents = GetExtents;
  iface->grab_focus = GrabFocus;
  iface->get_layer = GetLayer;
}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(KestruneControlAccessible, kestrune_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit))

static void kestrune_control_accessible_init(KestruneControlAccessible* self) {
  self->hwnd = nullptr;
  // GObject allocates the instance as raw zeroed memory and runs no C++ constructors, so the
  // members that need one live in a separate object that finalize deletes.
  self->memory = new platform::gtk::ControlMemory;
}

static void kestrune_control_accessible_finalize(GObject* object) {
  // Runs when the last reference goes, which can be later than LetGo if someone else still holds
  // the object. Until then `memory` must stay valid, because InfoOf reads `gone` from it.
  delete AsControl(object)->memory;
  G_OBJECT_CLASS(kestrune_control_accessible_parent_class)->finalize(object);
}

static void kestrune_control_accessible_class_init(KestruneControlAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kestrune_control_accessible_finalize;
  // Subtypes start from a copy of this class table, so these functions serve them too unless they
  // override an entry.
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = GetName;
  atk->get_description = GetDescription;
  atk->get_role = GetRole;
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = GetIndexInParent;
  atk->ref_state_set = RefStateSet;
  atk->ref_relation_set = RefRelationSet;
}

namespace platform::gtk {

namespace {

GType TypeFor(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kEntry:
      return kestrune_entry_accessible_get_type();
    case AccessibleRole::kPushButton:
      return kestrune_button_accessible_get_type();
    case AccessibleRole::kImage:
      return kestrune_image_accessible_get_type();
    // Roles without an interface of their own, such as labels and panels, use the base type.
    default:
      return kestrune_control_accessible_get_type();
  }
}

// What the new object tells from now on is measured against what it is now.
void Remember(AtkObject* object) {
  RememberStates(object);
  ControlMemory& memory = *AsControl(object)->memory;
  if (std::optional<AccessibleInfo> info = InfoOf(object)) memory.name = info->name_utf8;
  // Where the layer gives no text, the text, caret and selection keep their empty and zero
  // defaults.
  if (std::optional<AccessibleText> text = AccessibleTextOf(AsControl(object)->hwnd)) {
    memory.text = text->text;
    memory.caret = text->caret;
    memory.selection_start = text->selection_start;
    memory.selection_end = text->selection_end;
  }
}

}  // namespace

AtkObject* NewControlAccessible(HWND hwnd, AccessibleRole role, AtkObject* parent) {
  auto* object = ATK_OBJECT(g_object_new(TypeFor(role), nullptr));
  KestruneControlAccessible* control = AsControl(object);
  // The handle must be set before Remember, which asks the layer about the control through it.
  control->hwnd = hwnd;
  Remember(object);
  // ATK takes a reference to the parent here, so the parent object outlives its registry entry for
  // as long as this child keeps it.
  atk_object_set_parent(object, parent);
  return object;
}

KestruneControlAccessible* AsControl(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, kestrune_control_accessible_get_type(),
                                    KestruneControlAccessible);
}

std::optional<AccessibleInfo> InfoOf(gpointer object) {
  KestruneControlAccessible* control = AsControl(object);
  // `gone` is checked before the handle is used, so an object that was let go can't start
  // describing a later window that happens to get the same handle value.
  if (control->memory->gone) return std::nullopt;
  return DescribeAccessible(control->hwnd);
}

std::optional<POINT> OriginOf(gpointer object, AtkCoordType coords) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  if (!info) return std::nullopt;
  if (coords == ATK_XY_SCREEN) {
    AtkObject* top = AccessibleOf(info->top);
    GtkWidget* widget = top != nullptr ? gtk_accessible_get_widget(GTK_ACCESSIBLE(top)) : nullptr;
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    // The origin stays at 0,0 if the top-level widget has no GdkWindow yet.
    gint x = 0, y = 0;
    if (window != nullptr) gdk_window_get_origin(window, &x, &y);
    return POINT{x, y};
  }
  // Bounds are relative to the top-level window's client area, so parent coordinates need the
  // parent's corner subtracted. With the parent at 20,30 the origin is -20,-30, and a child at
  // 50,70 lands at 30,40. A direct child of the top-level window needs no shift and falls through
  // to 0,0.
  if (coords == ATK_XY_PARENT && info->parent != info->top) {
    if (std::optional<AccessibleInfo> parent = DescribeAccessible(info->parent)) {
      return POINT{-parent->bounds.left, -parent->bounds.top};
    }
  }
  return POINT{0, 0};
}

std::optional<RECT> InCoords(gpointer object, std::optional<RECT> place, AtkCoordType coords) {
  std::optional<POINT> origin = OriginOf(object, coords);
  if (!place || !origin) return std::nullopt;
  // `place` is this function's own copy, so the caller's rectangle is untouched. Both corners move
  // by the same amount, which keeps the size.
  OffsetRect(&*place, origin->x, origin->y);
  return place;
}

RECT ExtentsOf(gpointer object, AtkCoordType coords) {
  std::optional<AccessibleInfo> info = InfoOf(object);
  if (!info) return {};
  return InCoords(object, info->bounds, coords).value_or(RECT{});
}

std::optional<AccessibleText> TextOf(gpointer object) {
  // Reads `gone` directly, as InfoOf does, since the text comes from a different layer call.
  if (AsControl(object)->memory->gone) return std::nullopt;
  return AccessibleTextOf(AsControl(object)->hwnd);
}

const gchar* KeepString(gpointer object, const char* key, const std::string& value) {
  gchar* copy = g_strdup(value.c_str());
  // Storing under a key frees the string kept there before, so a returned pointer lasts until the
  // next call with the same object and key, or until the object is finalized. Name and description
  // use separate keys so that asking for one leaves the other valid.
  g_object_set_data_full(G_OBJECT(object), key, copy, g_free);
  return copy;
}

}  // namespace platform::gtk
