// The peer for the program's peak memory and first window under a display: a plain GTK3 program
// that shows one window of the main window's size and ends after a second. With "chooser" it also
// opens the save chooser the program's "保存" opens (save action, a "*.jpg" filter), once, for a
// second. What Kestrune uses beyond this is its own cost rather than the toolkit's. With "texts"
// the window holds the main window's labels, boxes and buttons, with their Chinese texts, as GTK3
// widgets: what any Chinese GTK3 window pays for its font and text stack is then on both sides.
// Built as gtk_fetch_floor (with KESTRUNE_FLOOR_FETCH), "fetch URL CA_FILE" makes that window
// also fetch the picture over HTTPS with libcurl, convert it to JPEG and show that, as the
// program does at "生成": the same work done the way a plain GTK3 program would; with "chooser"
// after those it then opens the save chooser once as well, as "保存" does. Only that build
// links libcurl, whose libraries alone make a process about 6 MB larger from its start.
// With "warm" it only opens the display and ends: the first GTK3 program on an X server probes
// OpenGL (on Mesa that maps its software renderer, about 50 MB) and leaves the visuals it found
// on the root window for every later one. A desktop that has run one GTK3 program is warm; the
// measurements run on a warm display so that neither side pays the probe.
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#ifdef KESTRUNE_FLOOR_FETCH
#include <curl/curl.h>
#endif

namespace {

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean OpenChooser(gpointer window) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "另存为", GTK_WINDOW(window), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
      "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "jpg图片(*.jpg)");
  gtk_file_filter_add_pattern(filter, "*.jpg");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_get_home_dir());
  gtk_widget_show(chooser);
  g_timeout_add(
      1000,
      [](gpointer dialog) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(dialog));
        g_timeout_add(500, Quit, nullptr);
        return G_SOURCE_REMOVE;
      },
      chooser);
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

#ifdef KESTRUNE_FLOOR_FETCH
constexpr bool kFetches = true;

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One HTTP/1.0 GET over HTTPS, trusting the given authority; empty when it fails.
std::string Fetch(const char* url, const char* ca_file) {
  std::string body;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl) != CURLE_OK) body.clear();
  curl_easy_cleanup(curl);
  return body;
}

// The bytes decoded by GDK, or nothing.
GdkPixbuf* Decode(const void* bytes, size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool decoded =
      gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(bytes), size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf =
      decoded ? GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader))) : nullptr;
  g_object_unref(loader);
  return pixbuf;
}

// The fetched picture converted to a JPEG of quality 75, as the program keeps it, and that JPEG
// decoded in an image beside the controls; false when no picture came.
bool ShowFetchedPicture(GtkWidget* grid, const char* url, const char* ca_file) {
  const std::string body = Fetch(url, ca_file);
  GdkPixbuf* fetched = Decode(body.data(), body.size());
  gchar* jpeg = nullptr;
  gsize jpeg_size = 0;
  const bool converted =
      fetched != nullptr && gdk_pixbuf_save_to_buffer(fetched, &jpeg, &jpeg_size, "jpeg", nullptr,
                                                      "quality", "75", nullptr);
  GdkPixbuf* shown = converted ? Decode(jpeg, jpeg_size) : nullptr;
  if (shown != nullptr) {
    gtk_grid_attach(GTK_GRID(grid), gtk_image_new_from_pixbuf(shown), 2, 0, 1, 5);
    gtk_widget_show_all(grid);
    g_object_unref(shown);
  }
  g_free(jpeg);
  if (fetched != nullptr) g_object_unref(fetched);
  return shown != nullptr;
}
#else
constexpr bool kFetches = false;
bool ShowFetchedPicture(GtkWidget*, const char*, const char*) { return false; }
#endif

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1 && std::strcmp(argv[1], "warm") == 0) return 0;
  // "chooser" alone or after the fetch's arguments.
  const bool chooser = argc > 1 && std::strcmp(argv[argc - 1], "chooser") == 0;
  const bool fetch = kFetches && argc == (chooser ? 5 : 4) && std::strcmp(argv[1], "fetch") == 0;
  const bool texts = fetch || (argc > 1 && std::strcmp(argv[1], "texts") == 0);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), texts ? "二维码生成器 Kestrune" : "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 399, 267);
  GtkWidget* content = texts ? MainWindowControls() : gtk_label_new("floor");
  gtk_container_add(GTK_CONTAINER(window), content);
  gtk_widget_show_all(window);
  if (fetch && !ShowFetchedPicture(content, argv[2], argv[3])) {
    g_printerr("gtk_window_floor: no picture came from %s\n", argv[2]);
    return 1;
  }
  g_timeout_add(1000, chooser ? OpenChooser : Quit, window);
  gtk_main();
  return 0;
}
