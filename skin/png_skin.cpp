// The operations of the skin object on its attached window.
#include "skin/png_skin.h"

#include "skin/compose_window.h"
#include "skin/load_image_from_bytes.h"
#include "skin/skin_properties.h"
#include "skin/skinned_control.h"

namespace skin {
namespace {

// Images that this library decoded itself and set as a window's background: the newest one per
// window, disposed when a newer one replaces it (images handed in by callers are never touched).
void ReplaceOwnedBackground(HWND hwnd, GpImage* image) {
  auto* previous = static_cast<GpImage*>(GetPropA(hwnd, property::kOwnedBackImage));
  if (previous != nullptr && previous != image) GdipDisposeImage(previous);
  SetPropA(hwnd, property::kOwnedBackImage, image);
}

// Between an attached window and its own procedure: when the window goes, the background this
// library decoded for it goes too, since nothing else could ever dispose it.
LRESULT CALLBACK AttachedWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto replaced = reinterpret_cast<WNDPROC>(GetPropA(hwnd, property::kWindowWndProc));
  if (msg == WM_NCDESTROY) {
    if (GetPropA(hwnd, property::kBackImage) == GetPropA(hwnd, property::kOwnedBackImage)) {
      RemovePropA(hwnd, property::kBackImage);
    }
    ReplaceOwnedBackground(hwnd, nullptr);
    RemovePropA(hwnd, property::kOwnedBackImage);
    RemovePropA(hwnd, property::kWindowWndProc);
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replaced));
  }
  return CallWindowProcA(replaced, hwnd, msg, wparam, lparam);
}

// The subclass procedure for a kind of marked child; nullptr for kinds painted but not
// subclassed.
WNDPROC SkinProcFor(ControlType type) {
  switch (type) {
    case ControlType::kImageButton:
      return SkinButtonProc;
    case ControlType::kEditBox:
      return SkinEditProc;
    default:
      return nullptr;
  }
}

}  // namespace

bool PngSkin::Attach(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  hwnd_ = hwnd;
  SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
  CreateCaret(hwnd, nullptr, 1, 12);
  if (GetPropA(hwnd, property::kWindowWndProc) == nullptr) {
    const LONG_PTR own =
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(AttachedWindowProc));
    SetPropA(hwnd, property::kWindowWndProc, reinterpret_cast<HANDLE>(own));
  }
  if (GetPropA(hwnd, property::kBlinkTimer) != nullptr) return true;
  SetTimer(hwnd, kBlinkTimerId, kBlinkPeriodMs, BlinkTimerProc);
  SetPropA(hwnd, property::kBlinkTimer, AsProperty(kBlinkTimerId));
  return true;
}

bool PngSkin::SetBackImage(GpImage* image) {
  if (!IsWindow(hwnd_) || image == nullptr) return false;
  SetPropA(hwnd_, property::kBackImage, image);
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
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const auto type = static_cast<ControlType>(PropertyValue(child, property::kType));
    if (type == ControlType::kNone) continue;
    if (HANDLE proc = GetPropA(child, property::kWndProc)) {
      SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
      RemovePropA(child, property::kWndProc);
    }
    if (GetPropA(child, property::kChildWndProc) != nullptr) continue;  // already skinned
    WNDPROC skin_proc = SkinProcFor(type);
    if (skin_proc == nullptr) continue;  // other types are painted but not subclassed
    LONG_PTR previous = SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(skin_proc));
    SetPropA(child, property::kChildWndProc, reinterpret_cast<HANDLE>(previous));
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
               width.value_or(rect.right - rect.left), height.value_or(rect.bottom - rect.top),
               flags);
}

bool PngSkin::IsWindowAlive() const { return IsWindow(hwnd_) == 1; }

LRESULT PngSkin::SendWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageA(hwnd_, msg, wparam, lparam);
}

}  // namespace skin
