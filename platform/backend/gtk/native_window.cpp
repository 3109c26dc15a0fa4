// A GtkWindow per top-level window of the layer.
#include "platform/backend/gtk/native_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/backend/gtk/accessible_registry.h"
#include "platform/backend/gtk/accessible_window.h"
#include "platform/backend/gtk/frame_position.h"
#include "platform/backend/gtk/key_map.h"

namespace platform::gtk {
namespace {

int Width(const RECT& r) { return std::max<int>(1, r.right - r.left); }
int Height(const RECT& r) { return std::max<int>(1, r.bottom - r.top); }
GdkRectangle Area(const RECT& r) { return {r.left, r.top, Width(r), Height(r)}; }

// A pixbuf (straight RGBA bytes) from one icon picture (straight ARGB words).
GdkPixbuf* IconPixbuf(const IconImage& icon) {
  if (icon.size <= 0 || icon.argb.size() < static_cast<size_t>(icon.size) * icon.size)
    return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.size, icon.size);
  if (pixbuf == nullptr) return nullptr;
  guchar* bytes = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      uint32_t argb = icon.argb[static_cast<size_t>(y) * icon.size + x];
      guchar* out = bytes + y * stride + x * 4;
      out[0] = static_cast<guchar>(argb >> 16);
      out[1] = static_cast<guchar>(argb >> 8);
      out[2] = static_cast<guchar>(argb);
      out[3] = static_cast<guchar>(argb >> 24);
    }
  }
  return pixbuf;
}

}  // namespace

NativeWindow::NativeWindow(HWND hwnd, const NativeWindowDesc& desc, EventSink sink)
    : hwnd_(hwnd), desc_(desc), sink_(std::move(sink)) {
  Build();
}

NativeWindow::~NativeWindow() { Teardown(); }

void NativeWindow::Build() {
  widget_ = NewLayerWindow(hwnd_);
  RegisterTopLevel(hwnd_, widget_);
  GtkWindow* window = GTK_WINDOW(widget_);
  // The layer's pixels go into a canvas inside the window, so that GTK still draws the title
  // bar where it decorates windows itself (Wayland). A layered window shows only the canvas.
  canvas_ = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(widget_), canvas_);
  gtk_widget_show(canvas_);
  gtk_widget_set_app_paintable(widget_, desc_.layered);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_title(window, desc_.title_utf8.c_str());
  gtk_window_set_skip_taskbar_hint(window, !desc_.taskbar);
  if (desc_.layered) {
    // Per-pixel alpha needs a visual with an alpha channel; without one (no compositing
    // possible) the window still shows, with transparent pixels drawn as black.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget_))) {
      gtk_widget_set_visual(widget_, rgba);
    }
    gtk_window_set_decorated(window, FALSE);
  } else {
    gtk_window_set_decorated(window, desc_.caption);
  }
  gtk_widget_add_events(widget_, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                     GDK_STRUCTURE_MASK);
  gtk_widget_add_events(canvas_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_BUTTON_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK);
  im_ =
      std::make_unique<InputMethod>(hwnd_, [this](BackendEvent event) { Emit(std::move(event)); });
  im_->SetCursorRect(text_cursor_);
  g_signal_connect(canvas_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(widget_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(widget_, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(canvas_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(canvas_, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(canvas_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(canvas_, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(widget_, "focus-in-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(widget_, "focus-out-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(widget_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(widget_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(widget_, "notify::scale-factor", G_CALLBACK(OnScaleFactor), this);
  g_signal_connect(widget_, "map-event", G_CALLBACK(OnMap), this);
  g_signal_connect(widget_, "unmap-event", G_CALLBACK(OnUnmap), this);
  g_signal_connect(widget_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(canvas_, "realize", G_CALLBACK(OnCanvasRealize), this);
  g_signal_connect(canvas_, "unrealize", G_CALLBACK(OnCanvasUnrealize), this);
  if (!desc_.layered) AcceptTextDrops();
  // A compositor that starts or stops changes who blends the layered picture.
  g_signal_connect_swapped(gtk_widget_get_screen(widget_), "composited-changed",
                           G_CALLBACK(gtk_widget_queue_draw), widget_);
  ApplyGeometry();
  ApplyIcons();
  gtk_widget_set_sensitive(widget_, enabled_);
  if (visible_) Show();
}

void NativeWindow::Show() {
  // The desktop under a layered window can be copied only while the window does not cover it.
  if (desc_.layered) backdrop_.Capture(gtk_widget_get_screen(widget_), Area(desc_.outer));
  gtk_widget_show(widget_);
}

void NativeWindow::Teardown() {
  if (widget_ == nullptr) return;
  // Nothing more reaches the layer from a window that is going away.
  g_signal_handlers_disconnect_by_data(widget_, this);
  g_signal_handlers_disconnect_by_data(canvas_, this);
  g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(widget_), widget_);
  ForgetTopLevel(hwnd_);
  im_.reset();
  gtk_widget_destroy(widget_);
  widget_ = nullptr;
  canvas_ = nullptr;
  mapped_ = false;
  pressed_.clear();
  last_input_.reset();
}

void NativeWindow::ApplyGeometry() {
  GtkWindow* window = GTK_WINDOW(widget_);
  // A normal window's native size is the layer's client area; the window manager adds its own
  // frame around it. The frame's top-left corner goes where the layer put its outer rectangle.
  const RECT& area = desc_.layered ? desc_.outer : desc_.client;
  gtk_widget_set_size_request(canvas_, Width(area), Height(area));
  gtk_window_resize(window, Width(area), Height(area));
  gtk_window_move(window, desc_.outer.left, desc_.outer.top);
}

void NativeWindow::ApplyIcons() {
  GList* list = nullptr;
  for (const auto& pixbuf : icons_) list = g_list_append(list, pixbuf.get());
  gtk_window_set_icon_list(GTK_WINDOW(widget_), list);  // takes references of its own
  g_list_free(list);
}

void NativeWindow::SetTitle(const std::string& title_utf8) {
  desc_.title_utf8 = title_utf8;
  gtk_window_set_title(GTK_WINDOW(widget_), title_utf8.c_str());
}

void NativeWindow::SetBounds(const RECT& outer, const RECT& client) {
  // Before the move: the copy under the new place keeps the old one where the window still is.
  if (desc_.layered && visible_) {
    backdrop_.Follow(gtk_widget_get_screen(widget_), Area(outer));
    gtk_widget_queue_draw(canvas_);  // the server moves the old pixels, old copy included
  }
  desc_.outer = outer;
  desc_.client = client;
  ApplyGeometry();
}

void NativeWindow::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    ApplyGeometry();  // a window manager may have forgotten the position while it was hidden
    Show();
  } else {
    gtk_widget_hide(widget_);
    pressed_.clear();
  }
}

void NativeWindow::SetEnabled(bool enabled) {
  enabled_ = enabled;
  gtk_widget_set_sensitive(widget_, enabled);
}

void NativeWindow::SetLayered(bool layered) {
  if (layered == desc_.layered) return;
  desc_.layered = layered;
  picture_.reset();
  backdrop_.Forget();
  Teardown();
  Build();
  if (wants_focus_) Activate();
}

void NativeWindow::SetIcons(const std::vector<IconImage>& icons) {
  icons_.clear();
  for (const IconImage& icon : icons) {
    if (GdkPixbuf* pixbuf = IconPixbuf(icon)) icons_.emplace_back(pixbuf);
  }
  ApplyIcons();
}

void NativeWindow::Activate() {
  wants_focus_ = true;
  if (visible_ && gtk_widget_get_mapped(widget_)) gtk_window_present(GTK_WINDOW(widget_));
}

void NativeWindow::SetTextCursorRect(const RECT& cursor) {
  text_cursor_ = cursor;
  im_->SetCursorRect(cursor);
}

void NativeWindow::ResetInputMethod() { im_->Reset(); }

void NativeWindow::SetPointer(const char* name) {
  pointer_ = name;
  GdkWindow* window = gtk_widget_get_window(widget_);
  if (window == nullptr) return;  // applied when it is realised
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), name);
  gdk_window_set_cursor(window, cursor);  // none: the parent's, the default arrow
  if (cursor != nullptr) g_object_unref(cursor);
}

void NativeWindow::PresentClient(const PixelBuffer& pixels, const RECT& dirty) {
  Retain(pixels, dirty);
}

void NativeWindow::PresentLayered(const PixelBuffer& pixels) {
  Retain(pixels, {0, 0, pixels.width, pixels.height});
}

cairo_surface_t* NativeWindow::NewPicture(int device_width, int device_height) const {
  // Made for the window, the picture lives where the display server can read it at once (on
  // X11 in shared memory), so painting it copies nothing through a pool of its own.
  GdkWindow* window = gtk_widget_get_window(canvas_);
  if (window == nullptr) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device_width, device_height);
  }
  return gdk_window_create_similar_image_surface(window, CAIRO_FORMAT_ARGB32, device_width,
                                                 device_height, 1);
}

void NativeWindow::Retain(const PixelBuffer& pixels, RECT area) {
  const int scale = pixels.scale;
  if (pixels.width <= 0 || pixels.height <= 0 || scale < 1 ||
      pixels.pixels.size() < static_cast<size_t>(pixels.device_width()) * pixels.device_height()) {
    return;
  }
  if (!picture_ || cairo_image_surface_get_width(picture_.get()) != pixels.device_width() ||
      cairo_image_surface_get_height(picture_.get()) != pixels.device_height()) {
    picture_.reset(NewPicture(pixels.device_width(), pixels.device_height()));
    // Drawn at the window's logical size: device pixel for device pixel on a screen of the
    // buffer's density.
    cairo_surface_set_device_scale(picture_.get(), scale, scale);
    area = {0, 0, pixels.width, pixels.height};
  }
  area.left = std::clamp<LONG>(area.left, 0, pixels.width);
  area.right = std::clamp<LONG>(area.right, area.left, pixels.width);
  area.top = std::clamp<LONG>(area.top, 0, pixels.height);
  area.bottom = std::clamp<LONG>(area.bottom, area.top, pixels.height);
  if (area.right == area.left || area.bottom == area.top) return;
  cairo_surface_flush(picture_.get());
  unsigned char* data = cairo_image_surface_get_data(picture_.get());
  int stride = cairo_image_surface_get_stride(picture_.get());
  for (LONG y = area.top * scale; y < area.bottom * scale; ++y) {
    std::memcpy(data + y * stride + area.left * scale * 4,
                &pixels.pixels[static_cast<size_t>(y) * pixels.device_width() + area.left * scale],
                static_cast<size_t>(area.right - area.left) * scale * 4);
  }
  cairo_surface_mark_dirty(picture_.get());
  gtk_widget_queue_draw_area(canvas_, area.left, area.top, area.right - area.left,
                             area.bottom - area.top);
}

BackendEvent NativeWindow::MakeEvent(EventKind kind) const {
  BackendEvent event;
  event.kind = kind;
  event.window = hwnd_;
  return event;
}

void NativeWindow::Emit(BackendEvent event) { sink_(std::move(event)); }

gboolean NativeWindow::OnDraw(GtkWidget*, cairo_t* cr, NativeWindow* self) {
  // Source, not over: a layered picture replaces what was there, alpha included. Until the
  // first picture arrives the window is fully transparent. Where nothing shows per-pixel alpha,
  // the picture goes over the copy of the desktop instead, as a compositor would blend it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (self->desc_.layered && !ShowsAlpha(self->widget_) && self->backdrop_.Paint(cr)) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (self->picture_) {
    cairo_set_source_surface(cr, self->picture_.get(), 0, 0);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
  cairo_paint(cr);
  return TRUE;
}

gboolean NativeWindow::OnKey(GtkWidget*, GdkEventKey* event, NativeWindow* self) {
  if (event->type == GDK_KEY_PRESS) {
    self->OnKeyPress(event);
  } else {
    self->OnKeyRelease(event);
  }
  return TRUE;
}

// Text dragged from other programs may be dropped on the client area; the layer decides what
// takes it. GTK asks for the text and ends the drop itself.
void NativeWindow::AcceptTextDrops() {
  gtk_drag_dest_set(canvas_, GtkDestDefaults(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_DROP),
                    nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_text_targets(canvas_);
  g_signal_connect(canvas_, "drag-data-received", G_CALLBACK(OnDragData), this);
}

void NativeWindow::OnDragData(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data,
                              guint, guint, NativeWindow* self) {
  guchar* text = gtk_selection_data_get_text(data);
  if (text == nullptr) return;
  BackendEvent drop = self->MakeEvent(EventKind::kTextDrop);
  drop.text_utf8 = reinterpret_cast<const char*>(text);
  drop.x = x;
  drop.y = y;
  g_free(text);
  self->Emit(std::move(drop));
}

void NativeWindow::KeepInput(const GdkEvent* event) { last_input_.reset(gdk_event_copy(event)); }

void NativeWindow::OnKeyPress(GdkEventKey* event) {
  KeepInput(reinterpret_cast<const GdkEvent*>(event));
  guint16 code = event->hardware_keycode;
  UINT vk = VirtualKeyFor(BaseKeyval(*event));
  auto emit_key = [&] {
    if (vk == 0) return;
    BackendEvent key = MakeEvent(EventKind::kKeyDown);
    key.vk = vk;
    key.repeat = pressed_.count(code) != 0;
    key.modifiers = ModifiersFor(event->state);
    pressed_[code] = vk;
    Emit(std::move(key));
  };
  // The input method sees the key first; the key reaches the window only when it is not the
  // input method's, and then before the text it typed, as WM_KEYDOWN comes before WM_CHAR.
  im_->FilterPress(event, emit_key);
}

// A release reaches the window when its press did. An input method that holds a press back
// and hands it back later does the same with its release, so no key stays down.
void NativeWindow::OnKeyRelease(GdkEventKey* event) {
  guint16 code = event->hardware_keycode;
  im_->FilterRelease(event);
  auto it = pressed_.find(code);
  if (it == pressed_.end()) return;
  BackendEvent key = MakeEvent(EventKind::kKeyUp);
  key.vk = it->second;
  key.modifiers = ModifiersFor(event->state);
  pressed_.erase(it);
  Emit(std::move(key));
}

gboolean NativeWindow::OnButton(GtkWidget*, GdkEventButton* event, NativeWindow* self) {
  // A double click arrives as a second press plus GDK_2BUTTON_PRESS: the extra one is dropped.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  if (event->button < 1 || event->button > 3) return TRUE;
  if (event->type == GDK_BUTTON_PRESS) self->KeepInput(reinterpret_cast<const GdkEvent*>(event));
  BackendEvent mouse = self->MakeEvent(event->type == GDK_BUTTON_PRESS ? EventKind::kMouseDown
                                                                       : EventKind::kMouseUp);
  mouse.button = static_cast<int>(event->button);
  mouse.x = static_cast<int>(std::floor(event->x));
  mouse.y = static_cast<int>(std::floor(event->y));
  mouse.modifiers = ModifiersFor(event->state);
  self->Emit(std::move(mouse));
  return TRUE;
}

gboolean NativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, NativeWindow* self) {
  BackendEvent mouse = self->MakeEvent(EventKind::kMouseMove);
  mouse.x = static_cast<int>(std::floor(event->x));
  mouse.y = static_cast<int>(std::floor(event->y));
  mouse.modifiers = ModifiersFor(event->state);
  self->Emit(std::move(mouse));
  return TRUE;
}

gboolean NativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, NativeWindow* self) {
  // Grabs (a button held, a menu) move the pointer's owner without it leaving the window.
  if (event->mode == GDK_CROSSING_NORMAL) self->Emit(self->MakeEvent(EventKind::kMouseLeave));
  return FALSE;
}

gboolean NativeWindow::OnFocus(GtkWidget*, GdkEventFocus* event, NativeWindow* self) {
  if (event->in) {
    self->im_->FocusIn();
  } else {
    self->im_->FocusOut();
    self->pressed_.clear();
  }
  self->Emit(self->MakeEvent(event->in ? EventKind::kFocusIn : EventKind::kFocusOut));
  return FALSE;
}

gboolean NativeWindow::OnDelete(GtkWidget*, GdkEvent*, NativeWindow* self) {
  // The layer decides: it sends WM_SYSCOMMAND/SC_CLOSE, and the window procedure may refuse.
  self->Emit(self->MakeEvent(EventKind::kClose));
  return TRUE;
}

gboolean NativeWindow::OnConfigure(GtkWidget* widget, GdkEventConfigure* event,
                                   NativeWindow* self) {
  // The program's own moves were followed before they happened; this catches the others.
  if (self->desc_.layered && self->visible_ && !ShowsAlpha(widget)) {
    self->backdrop_.FollowMoved(gtk_widget_get_window(widget),
                                {event->x, event->y, event->width, event->height});
    gtk_widget_queue_draw(self->canvas_);
  }
  self->FollowPosition();
  return FALSE;
}

void NativeWindow::FollowPosition() {
  // The frame's top-left corner is where the layer's outer rectangle begins.
  const std::optional<GdkPoint> at = visible_ ? FramePosition(widget_) : std::nullopt;
  if (!at) return;
  if (at->x == desc_.outer.left && at->y == desc_.outer.top) return;
  desc_.MoveOuterTo(at->x, at->y);
  BackendEvent moved = MakeEvent(EventKind::kMoved);
  moved.x = at->x;
  moved.y = at->y;
  Emit(std::move(moved));
}

void NativeWindow::OnScaleFactor(GtkWidget*, GParamSpec*, NativeWindow* self) {
  // The layer paints the window again at the new density; until then GTK scales the old picture.
  self->Emit(self->MakeEvent(EventKind::kScaleChanged));
}

gboolean NativeWindow::OnMap(GtkWidget* widget, GdkEvent*, NativeWindow* self) {
  // Without a window manager a new window gets the keyboard focus only when asked once mapped.
  // Once per mapping: on Wayland presenting a shown window reports it mapped again.
  if (self->mapped_) return FALSE;
  self->mapped_ = true;
  if (self->wants_focus_) gtk_window_present(GTK_WINDOW(widget));
  return FALSE;
}

gboolean NativeWindow::OnUnmap(GtkWidget*, GdkEvent*, NativeWindow* self) {
  self->mapped_ = false;
  return FALSE;
}

void NativeWindow::OnCanvasRealize(GtkWidget* canvas, NativeWindow* self) {
  // The text cursor is in the canvas's coordinates, the layer's client coordinates.
  self->im_->SetClientWindow(gtk_widget_get_window(canvas));
}

void NativeWindow::OnRealize(GtkWidget* widget, NativeWindow* self) {
  self->SetPointer(self->pointer_);
  if (!self->desc_.layered) {
    // No minimise, maximise or resize: only moving and closing. The window manager decides
    // which title-bar buttons it draws from this.
    GdkWMFunction functions = GDK_FUNC_MOVE;
    if (self->desc_.caption) functions = GdkWMFunction(functions | GDK_FUNC_CLOSE);
    if (self->desc_.minimize_box) functions = GdkWMFunction(functions | GDK_FUNC_MINIMIZE);
    if (self->desc_.maximize_box) functions = GdkWMFunction(functions | GDK_FUNC_MAXIMIZE);
    gdk_window_set_functions(gtk_widget_get_window(widget), functions);
  }
}

void NativeWindow::OnCanvasUnrealize(GtkWidget*, NativeWindow* self) {
  self->im_->SetClientWindow(nullptr);
}

}  // namespace platform::gtk
