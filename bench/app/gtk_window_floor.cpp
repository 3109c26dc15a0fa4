// The peer for the program's peak memory and first window under a display: a plain GTK3 program
// that shows one window of the main window's size and ends after a second. With "chooser" it also
// opens the save chooser the program's "保存" opens (save action, a "*.jpg" filter), once, for a
// second. What Kestrune uses beyond this is its own cost rather than the toolkit's.
// With "warm" it only opens the display and ends: the first GTK3 program on an X server probes
// OpenGL (on Mesa that maps its software renderer, about 50 MB) and leaves the visuals it found
// on the root window for every later one. A desktop that has run one GTK3 program is warm; the
// measurements run on a warm display so that neither side pays the probe.
#include <gtk/gtk.h>

#include <cstring>

namespace {

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean OpenChooser(gpointer window) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new("另存为", GTK_WINDOW(window), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                   "_Cancel", GTK_RESPONSE_CANCEL, "_Save",
                                                   GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "jpg图片(*.jpg)");
  gtk_file_filter_add_pattern(filter, "*.jpg");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_get_home_dir());
  gtk_widget_show(chooser);
  g_timeout_add(1000, [](gpointer dialog) -> gboolean {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    g_timeout_add(500, Quit, nullptr);
    return G_SOURCE_REMOVE;
  }, chooser);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::strcmp(argv[1], "warm") == 0) return 0;
  const bool chooser = argc > 1 && std::strcmp(argv[1], "chooser") == 0;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 399, 267);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("floor"));
  gtk_widget_show_all(window);
  g_timeout_add(1000, chooser ? OpenChooser : Quit, window);
  gtk_main();
  return 0;
}
