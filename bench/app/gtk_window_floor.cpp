// The peer for the program's peak memory under a display: a plain GTK3 program that shows one
// window of the main window's size for a second and ends. What Kestrune uses beyond this is its
// own cost rather than the toolkit's.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 399, 267);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("floor"));
  gtk_widget_show_all(window);
  g_timeout_add(
      1000,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
  return 0;
}
