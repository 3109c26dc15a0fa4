// The GTK backend: native windows, the GLib main loop as the layer's wait, dialogs, clipboard.
#include "platform/backend/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <set>

#include "platform/backend/gtk/accessible_events.h"
#include "platform/backend/gtk/message_dialog.h"
#include "platform/backend/gtk/native_window.h"
#include "platform/backend/gtk/popup_menu.h"
#include "platform/backend/gtk/save_dialog.h"
#include "platform/backend/gtk/theme_colours.h"

namespace platform {
namespace {

using gtk::NativeWindow;

// The standard pointer shapes by the names the desktop's cursor theme knows them.
const char* PointerName(PointerShape shape) {
  switch (shape) {
    case PointerShape::kIBeam:
      return "text";
    case PointerShape::kWait:
      return "wait";
    case PointerShape::kHand:
      return "pointer";
    case PointerShape::kWorkingInBackground:
      return "progress";
    case PointerShape::kArrow:
      break;
  }
  return "default";
}

// A GLib source that fires once at a time on the monotonic clock, to the microsecond.
GSourceFuncs kDeadlineFuncs = {
    nullptr,
    nullptr,
    [](GSource*, GSourceFunc callback, gpointer data) -> gboolean { return callback(data); },
    nullptr,
    nullptr,
    nullptr};

class GtkBackend : public Backend {
 public:
  ~GtkBackend() override {
    if (watching_settings_) g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
    for (GtkWidget* dialog : std::set<GtkWidget*>(dialogs_)) gtk_widget_destroy(dialog);
    windows_.clear();
    // Let GTK finish unmapping and destroying before the process goes on without us.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  SIZE ScreenSize() override {
    GdkMonitor* monitor = PrimaryMonitor();
    if (monitor == nullptr) return {0, 0};
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    return {geometry.width, geometry.height};
  }

  // The primary screen's density as GDK sees it (GDK_SCALE, or the desktop's setting);
  // windows keep their size in the layer's pixels.
  int DeviceScale() override {
    GdkMonitor* monitor = PrimaryMonitor();
    return monitor != nullptr ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  }

  // g_get_monotonic_time is also the clock of GLib's sources, so deadlines match exactly.
  int64_t NowMs() override { return g_get_monotonic_time() / 1000; }

  void CreateNativeWindow(HWND hwnd, const NativeWindowDesc& desc) override {
    windows_[hwnd] = std::make_unique<NativeWindow>(
        hwnd, desc, [this](BackendEvent event) { pending_.push_back(std::move(event)); });
    windows_[hwnd]->SetPointer(pointer_);
  }

  void DestroyNativeWindow(HWND hwnd) override { windows_.erase(hwnd); }

  void SetNativeTitle(HWND hwnd, const std::string& title_utf8) override {
    if (NativeWindow* window = Find(hwnd)) window->SetTitle(title_utf8);
  }
  void SetNativeBounds(HWND hwnd, const RECT& outer, const RECT& client) override {
    if (NativeWindow* window = Find(hwnd)) window->SetBounds(outer, client);
  }
  void SetNativeVisible(HWND hwnd, bool visible) override {
    if (NativeWindow* window = Find(hwnd)) window->SetVisible(visible);
  }
  void SetNativeEnabled(HWND hwnd, bool enabled) override {
    if (NativeWindow* window = Find(hwnd)) window->SetEnabled(enabled);
  }
  void SetNativeLayered(HWND hwnd, bool layered) override {
    if (NativeWindow* window = Find(hwnd)) window->SetLayered(layered);
  }
  void SetNativeIcons(HWND hwnd, const std::vector<IconImage>& icons) override {
    if (NativeWindow* window = Find(hwnd)) window->SetIcons(icons);
  }
  void ActivateNative(HWND hwnd) override {
    for (auto& [handle, window] : windows_) {
      if (handle != hwnd) window->CancelActivation();
    }
    if (NativeWindow* window = Find(hwnd)) window->Activate();
  }

  void PresentClient(HWND hwnd, const PixelBuffer& pixels, const RECT& dirty) override {
    if (NativeWindow* window = Find(hwnd)) window->PresentClient(pixels, dirty);
  }
  void PresentLayered(HWND hwnd, const PixelBuffer& pixels) override {
    if (NativeWindow* window = Find(hwnd)) window->PresentLayered(pixels);
  }

  std::vector<BackendEvent> WaitForEvents(std::optional<int64_t> deadline_ms) override {
    DispatchReady();
    bool due = false;
    GSource* deadline = nullptr;
    if (deadline_ms) {
      deadline = g_source_new(&kDeadlineFuncs, sizeof(GSource));
      g_source_set_ready_time(deadline, *deadline_ms * 1000);
      g_source_set_callback(
          deadline,
          [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
          },
          &due, nullptr);
      g_source_attach(deadline, nullptr);
    }
    // A wake is taken only here, never cleared unseen: one that came since the caller last
    // looked (a worker's SetEvent just after the caller checked its event) ends this wait at
    // once, and the caller looks again. At worst a wait ends early; none sleeps through a wake.
    while (pending_.empty() && !due && !woken_.exchange(false)) {
      g_main_context_iteration(nullptr, TRUE);
    }
    if (deadline != nullptr) {
      g_source_destroy(deadline);
      g_source_unref(deadline);
    }
    return TakePending();
  }

  std::vector<BackendEvent> PollEvents() override {
    DispatchReady();
    return TakePending();
  }

  void Wake() override {
    woken_ = true;
    g_main_context_wakeup(nullptr);
  }

  int OpenSaveDialog(const SaveDialogRequest& request) override {
    int id = next_dialog_id_++;
    Track(gtk::OpenSaveDialog(request, OwnerWindow(request.owner), Finisher(id)));
    return id;
  }

  int OpenMessageBox(const MessageBoxRequest& request) override {
    int id = next_dialog_id_++;
    Track(gtk::OpenMessageDialog(request, OwnerWindow(request.owner), Finisher(id)));
    return id;
  }

  int OpenPopupMenu(const PopupMenuRequest& request) override {
    int id = next_dialog_id_++;
    auto answer = [this, id](int choice) { FinishDialog(id, choice != 0, "", choice); };
    NativeWindow* owner = Find(request.owner);
    if (owner == nullptr || owner->canvas() == nullptr) {
      answer(0);
      return id;
    }
    Track(gtk::OpenPopupMenu(request, owner->canvas(), owner->last_input(), std::move(answer)));
    return id;
  }

  void SetTextCursorRect(HWND hwnd, const RECT& cursor) override {
    if (NativeWindow* window = Find(hwnd)) window->SetTextCursorRect(cursor);
  }
  void ResetInputMethod(HWND hwnd) override {
    if (NativeWindow* window = Find(hwnd)) window->ResetInputMethod();
  }

  // GTK's own settings, which the desktop sets through XSETTINGS or its settings portal. GTK
  // names a whole cycle and the time-out in seconds.
  CaretBlink CaretBlinking() override {
    gboolean blinks = TRUE;
    gint cycle_ms = 1200, timeout_s = 10;
    g_object_get(gtk_settings_get_default(), "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time",
                 &cycle_ms, "gtk-cursor-blink-timeout", &timeout_s, nullptr);
    if (!blinks || cycle_ms <= 0) return {0, 0};
    return {std::max(cycle_ms / 2, 50), timeout_s > 0 && timeout_s < 86400 ? timeout_s * 1000 : 0};
  }

  // Read once per theme: a change of theme, dark variant or font drops them and tells the layer.
  std::optional<COLORREF> SystemColour(int index) override {
    if (!theme_colours_) {
      theme_colours_ = gtk::ReadThemeColours();
      WatchSettings();
    }
    auto it = theme_colours_->find(index);
    if (it == theme_colours_->end()) return std::nullopt;
    return it->second;
  }

  void SetPointerShape(PointerShape shape) override {
    if (PointerName(shape) == pointer_) return;  // each mouse move asks again
    pointer_ = PointerName(shape);
    for (auto& [handle, window] : windows_) window->SetPointer(pointer_);
  }
  void AccessibleChanged(HWND top, HWND hwnd, AccessibleChange change) override {
    gtk::ReportAccessibleChange(top, hwnd, change);
  }

  void SetClipboardText(const std::string& text_utf8) override {
    SetSelectionText(GDK_SELECTION_CLIPBOARD, text_utf8);
  }
  std::optional<std::string> GetClipboardText() override {
    return SelectionText(GDK_SELECTION_CLIPBOARD);
  }
  bool ClipboardHasText() override {
    // Asks the clipboard's owner only which forms it offers.
    return gtk_clipboard_wait_is_text_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  }
  void SetPrimarySelectionText(const std::string& text_utf8) override {
    SetSelectionText(GDK_SELECTION_PRIMARY, text_utf8);
  }
  std::optional<std::string> GetPrimarySelectionText() override {
    return SelectionText(GDK_SELECTION_PRIMARY);
  }

 private:
  static void SetSelectionText(GdkAtom selection, const std::string& text_utf8) {
    gtk_clipboard_set_text(gtk_clipboard_get(selection), text_utf8.c_str(),
                           static_cast<gint>(text_utf8.size()));
  }

  static std::optional<std::string> SelectionText(GdkAtom selection) {
    // Waits in a nested GLib loop for the selection's owner to answer; GLib sources keep
    // running, and native input meanwhile is queued for the layer.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(selection));
    if (text == nullptr) return std::nullopt;
    std::string result = text;
    g_free(text);
    return result;
  }

  static GdkMonitor* PrimaryMonitor() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
  }

  NativeWindow* Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  GtkWindow* OwnerWindow(HWND owner) {
    NativeWindow* window = Find(owner);
    return window != nullptr ? window->gtk_window() : nullptr;
  }

  void FinishDialog(int id, bool ok, std::string path, int choice = 0) {
    BackendEvent done;
    done.kind = EventKind::kDialogDone;
    done.dialog_id = id;
    done.dialog_ok = ok;
    done.dialog_path = std::move(path);
    done.dialog_choice = choice;
    pending_.push_back(std::move(done));
  }

  gtk::DialogDone Finisher(int id) {
    return [this, id](bool ok, std::string path) { FinishDialog(id, ok, std::move(path)); };
  }

  void Track(GtkWidget* dialog) {
    dialogs_.insert(dialog);
    g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
                       static_cast<GtkBackend*>(self)->dialogs_.erase(widget);
                     }),
                     this);
  }

  // Runs whatever GLib has ready now (input, drawing, dialog answers) without blocking. The
  // bound keeps a flood of native events from starving the layer's own queue.
  void DispatchReady() {
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }

  void WatchSettings() {
    if (watching_settings_) return;
    watching_settings_ = true;
    GtkSettings* settings = gtk_settings_get_default();
    for (const char* signal :
         {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme",
          "notify::gtk-font-name"}) {
      g_signal_connect_swapped(settings, signal, G_CALLBACK(+[](GtkBackend* self) {
                                 self->theme_colours_.reset();
                                 BackendEvent changed;
                                 changed.kind = EventKind::kSettingsChanged;
                                 self->pending_.push_back(std::move(changed));
                               }),
                               this);
    }
  }

  std::vector<BackendEvent> TakePending() {
    std::vector<BackendEvent> events(std::make_move_iterator(pending_.begin()),
                                     std::make_move_iterator(pending_.end()));
    pending_.clear();
    return events;
  }

  std::map<HWND, std::unique_ptr<NativeWindow>> windows_;
  std::set<GtkWidget*> dialogs_;
  std::deque<BackendEvent> pending_;
  std::atomic<bool> woken_{false};
  const char* pointer_ = "default";  // Wake() may come from a worker thread
  int next_dialog_id_ = 1;
  std::optional<std::map<int, COLORREF>> theme_colours_;
  bool watching_settings_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateGtkBackend() {
  // X11 first, through XWayland on a Wayland desktop: there a program places its own windows
  // (the splash and the main window open centred). Plain Wayland when no X server answers.
  // GDK_BACKEND, when set, is the user's choice and stays so.
  if (g_getenv("GDK_BACKEND") == nullptr) gdk_set_allowed_backends("x11,wayland");
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_unique<GtkBackend>();
}

}  // namespace platform
