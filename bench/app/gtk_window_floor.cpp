// The peer for the program's peak memory and first window under a display: a plain GTK3 program
// that shows one window of the main window's size and ends after a second. With "chooser" it also
// opens the save chooser the program's "保存" opens (save action, a "*.jpg" filter), once, for a
// second. What Kestrune uses beyond this is its own cost rather than the toolkit's. With "texts"
// the window holds the main window's labels, boxes and buttons, with their Chinese texts, as GTK3
// widgets: what any Chinese GTK3 window pays for its font and text stack is then on both sides.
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

// The main window's controls, in GTK3 widgets, with the same texts.
GtkWidget* MainWindowControls() {
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  auto entry = [](const char* text) {
    GtkWidget* box = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(box), text);
    return box;
  };
  gtk_grid_attach(GTK_GRID(grid), gtk_label_new("要生成的网址或文本："), 0, 0, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), entry("https://kestrune.example/"), 0, 1, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), gtk_label_new("宽度："), 0, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), gtk_label_new("高度："), 1, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), entry("150"), 0, 3, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), entry("150"), 1, 3, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), gtk_button_new_with_label("保存"), 0, 4, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), gtk_button_new_with_label("生成"), 1, 4, 1, 1);
  return grid;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::strcmp(argv[1], "warm") == 0) return 0;
  const bool chooser = argc > 1 && std::strcmp(argv[1], "chooser") == 0;
  const bool texts = argc > 1 && std::strcmp(argv[1], "texts") == 0;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), texts ? "二维码生成器 Kestrune" : "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 399, 267);
  gtk_container_add(GTK_CONTAINER(window), texts ? MainWindowControls() : gtk_label_new("floor"));
  gtk_widget_show_all(window);
  g_timeout_add(1000, chooser ? OpenChooser : Quit, window);
  gtk_main();
  return 0;
}
