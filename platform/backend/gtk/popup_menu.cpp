// The GTK backend's context menu.
#include "platform/backend/gtk/popup_menu.h"

#include <string>

namespace platform::gtk {
namespace {

struct MenuRun {
  std::function<void(int)> done;
  int choice = 0;
  bool closed = false;     // the answer is on its way
  bool destroyed = false;  // the menu went before it could answer
};

MenuRun* RunOf(GtkWidget* menu) {
  return static_cast<MenuRun*>(g_object_get_data(G_OBJECT(menu), "kestrune-menu-run"));
}

// The layer's "&" marks an access key, GTK's "_" does.
std::string MnemonicLabel(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    const bool marker = label[i] == '&' && i + 1 < label.size();
    if (marker && label[i + 1] == '&') {
      out += label[++i];  // "&&" is a plain "&"
    } else if (marker) {
      out += '_';
    } else if (label[i] == '_') {
      out += "__";
    } else {
      out += label[i];
    }
  }
  return out;
}

// GTK closes a menu before it activates the chosen item, so the answer waits for an idle turn
// of the loop, by which the activation has been seen.
gboolean Answer(gpointer data) {
  auto* menu = static_cast<GtkWidget*>(data);
  MenuRun* run = RunOf(menu);
  if (!run->destroyed) {
    run->done(run->choice);
    gtk_widget_destroy(menu);
  }
  g_object_unref(menu);
  return G_SOURCE_REMOVE;
}

void Close(GtkWidget* menu) {
  MenuRun* run = RunOf(menu);
  if (run->closed) return;
  run->closed = true;
  g_idle_add(Answer, g_object_ref(menu));
}

GtkWidget* AddItem(GtkWidget* menu, const MenuItem& item) {
  if (item.id == 0) return gtk_separator_menu_item_new();
  GtkWidget* widget = gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.label_utf8).c_str());
  gtk_widget_set_sensitive(widget, item.enabled);
  g_object_set_data(G_OBJECT(widget), "kestrune-id", GINT_TO_POINTER(item.id));
  g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer owner) {
                     RunOf(static_cast<GtkWidget*>(owner))->choice =
                         GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "kestrune-id"));
                   }),
                   menu);
  return widget;
}

}  // namespace

GtkWidget* OpenPopupMenu(const PopupMenuRequest& request, GtkWidget* anchor,
                         const GdkEvent* trigger, std::function<void(int choice)> done) {
  GtkWidget* menu = gtk_menu_new();
  g_object_set_data_full(G_OBJECT(menu), "kestrune-menu-run", new MenuRun{std::move(done)},
                         [](gpointer run) { delete static_cast<MenuRun*>(run); });
  for (const MenuItem& item : request.items) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), AddItem(menu, item));
  }
  gtk_widget_show_all(menu);
  g_signal_connect(menu, "deactivate",
                   G_CALLBACK(+[](GtkMenuShell* shell, gpointer) { Close(GTK_WIDGET(shell)); }),
                   nullptr);
  g_signal_connect(
      menu, "destroy",
      G_CALLBACK(+[](GtkWidget* widget, gpointer) { RunOf(widget)->destroyed = true; }), nullptr);
  gtk_menu_attach_to_widget(GTK_MENU(menu), anchor, nullptr);
  const GdkRectangle at{request.at.x, request.at.y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(anchor), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  // Without a grab (another program holds one) the menu does not open, and says so only thus.
  if (!gtk_widget_get_visible(menu)) Close(menu);
  return menu;
}

}  // namespace platform::gtk
