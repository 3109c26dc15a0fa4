// The operations of the skin object on its attached window.
#include "skin/png_skin.h"

#include "skin/compose_window.h"
#include "skin/load_image_from_bytes.h"
#include "skin/skinned_control.h"

namespace skin {
namespace {

// Images that this library decoded itself and set as a window's background: the newest one per
// window, disposed when a newer one replaces it (images handed in by callers are never touched).
constexpr char kOwnedBackground[] = "PngControl_OwnedBackImage";

void ReplaceOwnedBackground(HWND hwnd, GpImage* image) {
  if (auto* previous = static_cast<GpImage*>(GetPropA(hwnd, kOwnedBackground)); previous && previous != image) {
    GdipDisposeImage(previous);
  }
  SetPropA(hwnd, kOwnedBackground, image);
}

}  // namespace

bool PngSkin::Attach(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  hwnd_ = hwnd;
  SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
  CreateCaret(hwnd, nullptr, 1, 12);
  if (GetPropA(hwnd, "PngControl_Time") != nullptr) return true;
  SetTimer(hwnd, kBlinkTimerId, kBlinkPeriodMs, BlinkTimerProc);
  SetPropA(hwnd, "PngControl_Time", reinterpret_cast<HANDLE>(kBlinkTimerId));
  return true;
}

bool PngSkin::SetBackImage(GpImage* image) {
  if (!IsWindow(hwnd_) || image == nullptr) return false;
  SetPropA(hwnd_, "PngControl_BackImage", image);
  ComposeWindow(hwnd_);
  return true;
}

bool PngSkin::SetBackImageFromBytes(std::span<const uint8_t> bytes) {
  GpImage* image = LoadImageFromBytes(bytes);
  if (image == nullptr) return false;
  if (!SetBackImage(image)) {
    GdipDisposeImage(image);
    return false;
  }
  // The window shows the new image now; the one decoded before it is no longer drawn.
  ReplaceOwnedBackground(hwnd_, image);
  return true;
}

void PngSkin::SkinChildControls() {
  if (!IsWindow(hwnd_)) return;
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    auto type = reinterpret_cast<uintptr_t>(GetPropA(child, "PngControl_Type"));
    if (type == 0) continue;
    if (HANDLE proc = GetPropA(child, "PngControl_WndProc")) {
      SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
      RemovePropA(child, "PngControl_WndProc");
    }
    if (GetPropA(child, "PngControl_ChildWndProc") != nullptr) continue;  // already skinned
    WNDPROC skin_proc = type == 3 ? SkinButtonProc : type == 4 ? SkinEditProc : nullptr;
    if (skin_proc == nullptr) continue;  // other types are painted but not subclassed
    LONG_PTR previous = SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(skin_proc));
    SetPropA(child, "PngControl_ChildWndProc", reinterpret_cast<HANDLE>(previous));
  }
  ComposeWindow(hwnd_);
}

void PngSkin::SetBounds(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                        std::optional<int> height, bool no_redraw) {
  RECT rect{};
  GetWindowRect(hwnd_, &rect);
  UINT flags = SWP_NOZORDER;
  if (no_redraw) flags |= SWP_NOREDRAW;
  if (!left && !top) flags |= SWP_NOMOVE;
  if (!width && !height) flags |= SWP_NOSIZE;
  SetWindowPos(hwnd_, nullptr, left.value_or(rect.left), top.value_or(rect.top),
               width.value_or(rect.right - rect.left), height.value_or(rect.bottom - rect.top), flags);
}

bool PngSkin::IsWindowAlive() const { return IsWindow(hwnd_) == 1; }

LRESULT PngSkin::SendWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageA(hwnd_, msg, wparam, lparam);
}

}  // namespace skin
