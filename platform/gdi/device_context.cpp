// Device contexts: binding to a memory DC's bitmap or a window's pixel buffer, the origin and
// clip of a window DC, and the record of what a window DC changed.
#include "platform/gdi/device_context.h"

#include <algorithm>

#include "platform/backend/layer_state.h"
#include "platform/gdi/gdi_object.h"
#include "platform/user/window_surface.h"

namespace platform::gdi {

// Ties a device context to its pixels and records what a window DC changed. Cairo and Surface call
// Bind every time; it finds the selected bitmap or the window's current buffer and remakes the
// Cairo surface and context only when needed. Bind also sets the origin and clip with which Touch
// turns logical rectangles into buffer coordinates, so a Touch before the first successful bind
// records nothing. TakeDamage hands over the collected area and clears it.
DcTable& DeviceContexts() { return LayerPart<DcTable>(); }

RECT UnionOf(const RECT& a, const RECT& b) {
  // An empty rectangle must not stretch the result: 0,0,0,0 joined with 50,50,60,60 would
  // otherwise reach back to the corner.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT IntersectionOf(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

DeviceContext::DeviceContext(DcKind kind, HWND hwnd, WindowArea area)
    : kind_(kind), hwnd_(hwnd), area_(area) {}

bool DeviceContext::Bind() {
  if (kind_ == DcKind::kScreen) return false;
  if (kind_ == DcKind::kMemory) {
    const BitmapObject* selected = ResolveAs<BitmapObject>(bitmap);
    if (!selected) return false;
    // The DC holds its own reference to the surface, so the address compared here cannot be reused
    // by another surface in the meantime.
    if (surface_.get() != selected->surface.get()) {
      surface_ = ShareSurface(selected->surface.get());
      cr_.reset(cairo_create(surface_.get()));
    }
    origin_ = POINT{0, 0};
    clip_ = RECT{0, 0, selected->width, selected->height};
    return true;
  }
  std::optional<PaintTarget> target = WindowPaintTarget(hwnd_, area_ == WindowArea::kWholeWindow);
  if (!target || !target->buffer || target->buffer->width <= 0 || target->buffer->height <= 0) {
    return false;
  }
  PixelBuffer& buffer = *target->buffer;
  // The buffer is reallocated when the window is resized: make a new surface over it then.
  // Drawing is in the layer's pixels; Cairo renders it at the buffer's device scale.
  if (!surface_ || bound_pixels_ != buffer.pixels.data() ||
      cairo_image_surface_get_width(surface_.get()) != buffer.device_width() ||
      cairo_image_surface_get_height(surface_.get()) != buffer.device_height()) {
    // The surface draws straight into the buffer's memory and does not own it. Rows are packed at
    // 4 bytes per pixel, so 300 device pixels take 1200 bytes.
    surface_.reset(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(buffer.pixels.data()), CAIRO_FORMAT_ARGB32,
        buffer.device_width(), buffer.device_height(), buffer.device_width() * 4));
    cairo_surface_set_device_scale(surface_.get(), buffer.scale, buffer.scale);
    cr_.reset(cairo_create(surface_.get()));
    bound_pixels_ = buffer.pixels.data();
  }
  origin_ = target->origin;
  clip_ = IntersectionOf(target->clip, RECT{0, 0, buffer.width, buffer.height});
  top_ = target->top;
  return true;
}

cairo_surface_t* DeviceContext::Surface(POINT* origin) {
  if (!Bind()) return nullptr;
  if (origin) *origin = origin_;
  cairo_surface_mark_dirty(surface_.get());
  return surface_.get();
}

cairo_t* DeviceContext::Cairo() {
  if (!Bind()) return nullptr;
  cairo_t* cr = cr_.get();
  // Pixels may have been written directly (DIB bits, the window's own painting).
  cairo_surface_mark_dirty(surface_.get());
  // The context is reused, so the last call's matrix, clip and path are dropped first. The order
  // matters: clip_ is in buffer coordinates and is applied before the translation, while user_clip
  // is logical and comes after it.
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, clip_.left, clip_.top, clip_.right - clip_.left, clip_.bottom - clip_.top);
  cairo_clip(cr);
  cairo_translate(cr, origin_.x, origin_.y);
  if (user_clip) {
    cairo_rectangle(cr, user_clip->left, user_clip->top, user_clip->right - user_clip->left,
                    user_clip->bottom - user_clip->top);
    cairo_clip(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return cr;
}

void DeviceContext::Touch(const RECT& rect) {
  if (kind_ != DcKind::kWindow) return;
  RECT logical = user_clip ? IntersectionOf(rect, *user_clip) : rect;
  // With the origin at 100,50, the logical rectangle 0,0,10,10 becomes 100,50,110,60.
  RECT device{logical.left + origin_.x, logical.top + origin_.y, logical.right + origin_.x,
              logical.bottom + origin_.y};
  device = IntersectionOf(device, clip_);
  if (IsEmptyRect(device)) return;
  damage_ = damage_ ? UnionOf(*damage_, device) : device;
}

void DeviceContext::TouchAll() {
  if (kind_ != DcKind::kWindow) return;
  // The origin is subtracted because Touch adds it again; Touch also narrows the area to
  // user_clip.
  Touch(RECT{clip_.left - origin_.x, clip_.top - origin_.y, clip_.right - origin_.x,
             clip_.bottom - origin_.y});
}

std::optional<RECT> DeviceContext::TakeDamage(HWND* top) {
  std::optional<RECT> damage = damage_;
  damage_.reset();
  if (damage && surface_) cairo_surface_flush(surface_.get());
  *top = top_;
  return damage;
}

}  // namespace platform::gdi
