// Start-up and exit of the skin library and its library-wide values.
#include "skin/skin_library.h"

#include "platform/win32/gdiplus.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"
#include "skin/load_dialog.h"
#include "skin/png_skin.h"

namespace skin {
namespace {

struct LibraryState {
  std::unique_ptr<PngSkin> global_skin;
  ULONG_PTR gdiplus_token = 0;  // never handed to a shutdown call: GDI+ stays up for the process
  std::unique_ptr<GUID> time_frame_dimension;
};

// The skin library is above the layer, and its state is the process's from start-up to exit.
LibraryState& State() {
  static LibraryState state;
  return state;
}

constexpr char kTimeDimensionText[] = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";

}  // namespace

void CreateSkinObject() { State().global_skin = std::make_unique<PngSkin>(); }

void InitSkinLibrary() {
  LibraryState& state = State();
  GdiplusStartupInput input{};
  input.GdiplusVersion = 1;
  GdiplusStartup(&state.gdiplus_token, &input, nullptr);
  state.time_frame_dimension = std::make_unique<GUID>();
  base::Bytes wide = TextToWideBytes(kTimeDimensionText);
  CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.data()), state.time_frame_dimension.get());
  RegisterLoadDialogClass();
}

void ExitSkinLibrary() {
  State().global_skin.reset();
  State().time_frame_dimension.reset();
}

PngSkin* GlobalSkin() { return State().global_skin.get(); }

const GUID* TimeFrameDimension() { return State().time_frame_dimension.get(); }

base::Bytes TextToWideBytes(const base::Text& text) {
  int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (count <= 0) return base::Bytes(2, 0);
  base::Bytes bytes(static_cast<size_t>(count) * 2, 0);
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(bytes.data()), count);
  return bytes;
}

}  // namespace skin
