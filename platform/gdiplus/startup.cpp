// GdiplusStartup and GdiplusShutdown, the object tables, and the frame-dimension identifiers.
#include <set>

#include "platform/backend/layer_state.h"
#include "platform/gdiplus/gdiplus_objects.h"

// Keeps the set of startup tokens and gives access to the object tables. Each successful
// GdiplusStartup adds a token and GdiplusShutdown erases one, so the layer counts as started until
// the last token is gone, in whatever order they are returned. The create calls ask Started()
// first.
const GUID FrameDimensionTime = {
    0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
const GUID FrameDimensionPage = {
    0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}};

namespace platform::gdiplus {
namespace {

struct StartupState {
  std::set<ULONG_PTR> tokens;
  // Starts at 1 because GdiplusStartup writes 0 as the token of a failed start.
  ULONG_PTR next_token = 1;
};

StartupState& State() { return LayerPart<StartupState>(); }

}  // namespace

bool Started() { return !State().tokens.empty(); }

// Assumes 96 pixels to the inch: 12 points are 12 * 96 / 72 = 16 pixels. A value outside the
// switch yields 0, which callers can test as "no such unit".
double PixelsPerUnit(Unit unit) {
  switch (unit) {
    case UnitWorld:
    case UnitDisplay:
    case UnitPixel:
      return 1.0;
    case UnitPoint:
      return 96.0 / 72.0;
    case UnitInch:
      return 96.0;
    case UnitDocument:
      return 96.0 / 300.0;
    case UnitMillimeter:
      return 96.0 / 25.4;
  }
  return 0.0;
}

// The type alone selects the layer part, so two names given the same type would share one table.
#define KESTRUNE_TABLE(Type, Name) \
  Type& Name() { return LayerPart<Type>(); }
KESTRUNE_TABLE(ImageTable, Images)
KESTRUNE_TABLE(GraphicsTable, Graphics)
KESTRUNE_TABLE(PenTable, Pens)
KESTRUNE_TABLE(BrushTable, Brushes)
KESTRUNE_TABLE(FontFamilyTable, FontFamilies)
KESTRUNE_TABLE(FontTable, Fonts)
KESTRUNE_TABLE(StringFormatTable, StringFormats)
#undef KESTRUNE_TABLE

}  // namespace platform::gdiplus

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  *token = 0;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // The hooks of a suppressed background thread are handed out through output.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) *output = GdiplusStartupOutput{nullptr, nullptr};
  auto& state = platform::gdiplus::State();
  *token = state.next_token++;
  state.tokens.insert(*token);
  return Ok;
}

// Erasing an unknown or already erased token changes nothing, so a repeated shutdown does not end
// another caller's session.
void WINAPI GdiplusShutdown(ULONG_PTR token) { platform::gdiplus::State().tokens.erase(token); }
