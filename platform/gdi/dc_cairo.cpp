// Direct Cairo access to a device context for the layer's own drawing code.
#include "platform/gdi/dc_cairo.h"

#include "platform/gdi/device_context.h"

namespace platform {

cairo_t* DcCairo(HDC hdc) {
  gdi::DeviceContext* dc = gdi::ResolveDc(hdc);
  if (!dc) return nullptr;
  cairo_t* cr = dc->Cairo();
  if (cr) dc->TouchAll();
  return cr;
}

}  // namespace platform
