// The message box of the GTK backend.
#include "platform/backend/gtk/message_dialog.h"

namespace platform::gtk {
namespace {

gboolean PresentOnMap(GtkWidget* widget, GdkEvent*, gpointer) {
  // Once: on Wayland presenting a shown window reports it mapped again, and presenting on each
  // of those would never end.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(PresentOnMap), nullptr);
  gtk_window_present(GTK_WINDOW(widget));
  return FALSE;
}

void OnResponse(GtkDialog* dialog, gint, gpointer data) {
  // A box with only an OK button answers OK however it is closed, as on Windows.
  auto* done = static_cast<DialogDone*>(data);
  (*done)(true, "");
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void PresentWhenMapped(GtkWidget* dialog) {
  g_signal_connect(dialog, "map-event", G_CALLBACK(PresentOnMap), nullptr);
}

GtkWidget* OpenMessageDialog(const MessageBoxRequest& request, GtkWindow* parent, DialogDone done) {
  GtkDialogFlags flags = GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                             request.text_utf8.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.caption_utf8.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog),
                          parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  // Without an owner the box must not hide behind the windows it disabled.
  if (parent == nullptr) gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  auto* state = new DialogDone(std::move(done));
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(OnResponse), state,
      [](gpointer data, GClosure*) { delete static_cast<DialogDone*>(data); }, GConnectFlags(0));
  PresentWhenMapped(dialog);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return dialog;
}

}  // namespace platform::gtk
