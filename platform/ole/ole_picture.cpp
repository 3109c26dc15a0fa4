// OleLoadPicture and the IPicture it makes: the stream's bytes decoded once (the picture formats
// of OLE; PNG is not one of them), drawn with Cairo into the DC, transparent pixels blended over
// what the DC already shows.
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#include "codecs/decode_image.h"
#include "codecs/sniff_format.h"
#include "platform/gdi/cairo_ptr.h"
#include "platform/gdi/dc_cairo.h"
#include "platform/ole/com_object.h"
#include "platform/win32/kernel.h"
#include "platform/win32/olectl.h"

// Turns a stream of image bytes into a picture object that can be drawn repeatedly. OleLoadPicture
// reads the bytes, notes their format and decodes them; the object then keeps its own
// premultiplied copy of the first frame and needs the stream no more. Sizes are held in pixels and
// reported in HIMETRIC, and Render converts the caller's HIMETRIC source rectangle back to pixels.
const IID IID_IPicture = {
    0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

using codecs::DecodedImage;
using codecs::Format;
constexpr int kPixelsPerInch = 96;
constexpr int kHimetricPerInch = 2540;

// MulDiv rounds to nearest, so a pixel size survives the trip out and back: 100 pixels give 2646
// HIMETRIC, and ToPixels(2646) gives 100 again.
LONG ToHimetric(int pixels) { return MulDiv(pixels, kHimetricPerInch, kPixelsPerInch); }
int ToPixels(LONG himetric) { return MulDiv(himetric, kPixelsPerInch, kHimetricPerInch); }

// Straight-alpha ARGB to Cairo's premultiplied ARGB32.
std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& argb) {
  std::vector<uint32_t> out(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t a = argb[i] >> 24;
    // Adding 127 rounds to nearest: channel 200 at alpha 128 becomes 25727 / 255 = 100. Alpha 255
    // leaves a channel unchanged, and no result exceeds alpha, as premultiplied data requires.
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    out[i] = a << 24 | scale((argb[i] >> 16) & 0xFF) << 16 | scale((argb[i] >> 8) & 0xFF) << 8 |
             scale(argb[i] & 0xFF);
  }
  return out;
}

class OlePicture final : public platform::ComObject<IPicture, IID_IPicture> {
 public:
  // The decoded image must have at least one frame; later frames are dropped.
  OlePicture(const DecodedImage& image, bool icon)
      : width_(image.width),
        height_(image.height),
        icon_(icon),
        pixels_(Premultiplied(image.frames.front().argb)) {}

  HRESULT get_Type(SHORT* type) override {
    if (type == nullptr) return E_POINTER;
    *type = icon_ ? PICTYPE_ICON : PICTYPE_BITMAP;
    return S_OK;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
    if (width == nullptr) return E_POINTER;
    *width = ToHimetric(width_);
    return S_OK;
  }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
    if (height == nullptr) return E_POINTER;
    *height = ToHimetric(height_);
    return S_OK;
  }

  HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC x_src,
                 OLE_YPOS_HIMETRIC y_src, OLE_XSIZE_HIMETRIC cx_src, OLE_YSIZE_HIMETRIC cy_src,
                 LPCRECT) override {
    cairo_t* cr = platform::DcCairo(hdc);
    if (cr == nullptr) return E_INVALIDARG;
    if (cx == 0 || cy == 0 || cx_src == 0 || cy_src == 0) return S_OK;
    // The source rectangle in pixels, rows counted from the top; cySrc > 0 draws upside down.
    double left = ToPixels(x_src);
    double width = ToPixels(cx_src);
    // For an image 48 pixels (1270 HIMETRIC) high, y_src 1270 with cy_src -1270 gives top 0 and
    // height 48, upright. With y_src 0 and cy_src 1270, top is 48 and height -48, and the negative
    // scale flips the picture.
    double top = height_ - ToPixels(y_src);
    double height = -static_cast<double>(ToPixels(cy_src));
    // The surface borrows pixels_ without copying, so it must not outlive this object;
    // cairo_restore below takes it out of the DC's context again.
    platform::SurfacePtr surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                            CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4));
    cairo_save(cr);
    // The clip is set while coordinates are still the DC's own, before the scaling. It is what
    // bounds cairo_paint, which otherwise would cover everything.
    cairo_rectangle(cr, x, y, cx, cy);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, cx / width, cy / height);
    cairo_set_source_surface(cr, surface.get(), -left, -top);
    // The filter belongs to the source pattern, so it can be set only once the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return S_OK;
  }

 private:
  ~OlePicture() override = default;

  int width_;
  int height_;
  bool icon_;
  std::vector<uint32_t> pixels_;
};

// lSize bytes from the stream's current position, or all that is left when lSize is 0.
bool ReadStream(IStream* stream, LONG size, std::vector<uint8_t>* bytes) {
  constexpr ULONG kChunk = 64 * 1024;
  for (;;) {
    ULONG want = kChunk;
    // With a size given, only the remainder is requested, so bytes after the picture stay in the
    // stream: 100000 is read as 65536 and then 34464.
    if (size > 0) want = std::min<ULONG>(kChunk, static_cast<ULONG>(size) - bytes->size());
    if (want == 0) return true;
    size_t at = bytes->size();
    bytes->resize(at + want);
    ULONG got = 0;
    HRESULT hr = stream->Read(bytes->data() + at, want, &got);
    bytes->resize(at + got);
    if (FAILED(hr)) return false;
    // An empty read means the end of the stream, which is success when everything was wanted and
    // failure when a promised size was not reached.
    if (got == 0) return size == 0;
  }
}

}  // namespace

HRESULT WINAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* lplpvObj) {
  if (lplpvObj == nullptr) return E_POINTER;
  *lplpvObj = nullptr;
  if (lpstream == nullptr || lSize < 0) return E_INVALIDARG;
  // Checked before reading, so a refused interface leaves the stream's position alone.
  if (riid != IID_IUnknown && riid != IID_IPicture) return E_NOINTERFACE;
  std::vector<uint8_t> bytes;
  if (!ReadStream(lpstream, lSize, &bytes)) return CTL_E_INVALIDPICTURE;
  Format format = codecs::SniffFormat(bytes);
  base::Result<DecodedImage> image = codecs::DecodeImage(bytes, codecs::kOlePictureFormats);
  if (!image) return CTL_E_INVALIDPICTURE;
  // The object's initial reference passes straight to the caller, so no AddRef or Release follows.
  auto* picture =
      new (std::nothrow) OlePicture(*image, format == Format::kIcon || format == Format::kCursor);
  if (picture == nullptr) return E_OUTOFMEMORY;
  *lplpvObj = static_cast<IPicture*>(picture);
  return S_OK;
}
