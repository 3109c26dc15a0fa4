// One native GTK window for one top-level window of the layer: a decorated, fixed-size window
// that shows the client pixels the layer paints, or an undecorated per-pixel-alpha window that
// shows the layered picture. Native input comes back as BackendEvents through a sink.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/owned.h"
#include "platform/backend/backend.h"
#include "platform/backend/gtk/desktop_backdrop.h"
#include "platform/backend/gtk/input_method.h"
#include "platform/gdi/cairo_ptr.h"

namespace platform::gtk {

using EventSink = std::function<void(BackendEvent)>;

class NativeWindow {
 public:
  NativeWindow(HWND hwnd, const NativeWindowDesc& desc, EventSink sink);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  void SetTitle(const std::string& title_utf8);
  void SetBounds(const RECT& outer, const RECT& client);
  void SetVisible(bool visible);
  void SetEnabled(bool enabled);
  // A GTK window cannot change its visual once made, so switching to or from layered makes a
  // new native window with the same state.
  void SetLayered(bool layered);
  void SetIcons(const std::vector<IconImage>& icons);
  // Raises the window and gives it the keyboard focus, now if it is mapped or else once it is.
  void Activate();
  // Forgets an activation that has not happened yet (another window was activated since).
  void CancelActivation() { wants_focus_ = false; }

  void SetTextCursorRect(const RECT& cursor);
  // The pointer over the window: a standard shape by its name ("default", "wait", ...).
  void SetPointer(const char* name);
  void ResetInputMethod();

  void PresentClient(const PixelBuffer& pixels, const RECT& dirty);
  void PresentLayered(const PixelBuffer& pixels);

  GtkWindow* gtk_window() const { return GTK_WINDOW(widget_); }
  // The client area's widget (null while the window is rebuilt), and the newest key or button
  // press it had: a menu opened for that input takes its grab with it (Wayland accepts a popup's
  // grab only for a press).
  GtkWidget* canvas() const { return canvas_; }
  const GdkEvent* last_input() const { return last_input_.get(); }

 private:
  void Build();
  void Teardown();
  void Show();
  void ApplyGeometry();
  void ApplyIcons();
  void Emit(BackendEvent event);
  BackendEvent MakeEvent(EventKind kind) const;
  // Copies `area` of `pixels` into the retained picture (a new one when the size changed) and
  // asks GTK to draw it.
  void Retain(const PixelBuffer& pixels, RECT area);
  cairo_surface_t* NewPicture(int device_width, int device_height) const;

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, NativeWindow* self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, NativeWindow* self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, NativeWindow* self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, NativeWindow* self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, NativeWindow* self);
  static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, NativeWindow* self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, NativeWindow* self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, NativeWindow* self);
  // Tells the layer when the window manager or the person moved the window.
  void FollowPosition();
  static void OnScaleFactor(GtkWidget* widget, GParamSpec* property, NativeWindow* self);
  static gboolean OnMap(GtkWidget* widget, GdkEvent* event, NativeWindow* self);
  static gboolean OnUnmap(GtkWidget* widget, GdkEvent* event, NativeWindow* self);
  static void OnRealize(GtkWidget* widget, NativeWindow* self);
  static void OnCanvasRealize(GtkWidget* canvas, NativeWindow* self);
  static void OnCanvasUnrealize(GtkWidget* canvas, NativeWindow* self);
  void OnKeyPress(GdkEventKey* event);
  void KeepInput(const GdkEvent* event);
  void AcceptTextDrops();
  static void OnDragData(GtkWidget* canvas, GdkDragContext* context, gint x, gint y,
                         GtkSelectionData* data, guint info, guint time, NativeWindow* self);
  void OnKeyRelease(GdkEventKey* event);

  HWND hwnd_;
  NativeWindowDesc desc_;
  EventSink sink_;
  GtkWidget* widget_ = nullptr;
  GtkWidget* canvas_ = nullptr;  // the client area (a layered window: the whole window)
  std::unique_ptr<InputMethod> im_;
  RECT text_cursor_{};
  const char* pointer_ = "default";
  SurfacePtr picture_;
  // What a layered window shows through its transparent pixels when nothing else blends them.
  DesktopBackdrop backdrop_;
  // The icon's pictures, shared with the GTK window's icon list rather than copied for it.
  std::vector<std::unique_ptr<GdkPixbuf, GObjectDeleter>> icons_;
  bool visible_ = false;
  bool enabled_ = true;
  bool wants_focus_ = false;
  bool mapped_ = false;  // the map event of the current mapping was seen
  // Virtual-key codes of the keys held down, by hardware key code: releases after synthetic
  // typing can arrive without a key value.
  std::map<guint16, UINT> pressed_;
  base::Owned<GdkEvent, gdk_event_free> last_input_;
};

}  // namespace platform::gtk
