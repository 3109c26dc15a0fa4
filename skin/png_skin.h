// PngSkin: shows a top-level window only through UpdateLayeredWindow with per-pixel alpha, from
// a background image stretched to the window plus the child controls it paints itself. All its
// per-window state lives in window properties; the object holds just the attached handle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

class PngSkin {
 public:
  PngSkin() = default;
  // Destruction does nothing to the window, its properties, its timer or its images.
  ~PngSkin() = default;
  // A new object holding the same window handle.
  std::unique_ptr<PngSkin> Copy() const { return std::unique_ptr<PngSkin>(new PngSkin(*this)); }

  // Makes the window layered, gives it the 1x12 caret and, the first time, the blink timer; the
  // background this object decodes for the window is disposed when the window is destroyed.
  bool Attach(HWND hwnd);
  // Stores the image as the window's background (never disposing it) and recomposes.
  bool SetBackImage(GpImage* image);
  // Decodes the bytes and sets the image as background; false (nothing changes) when they do
  // not decode. The bytes are only read.
  bool SetBackImageFromBytes(std::span<const uint8_t> bytes);
  // Subclasses the marked image buttons and edit boxes among the children and recomposes.
  void SkinChildControls();
  // Moves or resizes the attached window; a value not given keeps the window's current one.
  void SetBounds(std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt,
                 std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                 bool no_redraw = false);
  HWND GetWindowHandle() const { return hwnd_; }
  bool IsWindowAlive() const;
  LRESULT SendWindowMessage(UINT msg, WPARAM wparam, LPARAM lparam);

 protected:
  PngSkin(const PngSkin&) = default;
  PngSkin& operator=(const PngSkin&) = default;

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace skin
