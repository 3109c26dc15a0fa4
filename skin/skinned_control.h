// Child controls that an attached window paints itself, from window properties: pictures
// (ControlType::kPicture), image buttons with four looks (kImageButton) and edit boxes (kEditBox).
#pragma once

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"
#include "skin/skin_properties.h"

namespace skin {

// Paints one marked child into its parent's composition.
void PaintSkinnedControl(HWND parent, HWND child, GpGraphics* graphics);
// The image of an image button for a draw state, falling back to the normal image; 0 when even
// that is absent.
GpImage* ImageForDrawState(HWND child, DrawState state);
// Scales (iw, ih) down, never up, to fit (bw, bh), keeping the aspect.
void FitWithin(int iw, int ih, int bw, int bh, int* out_width, int* out_height);
// The subclass procedures that SkinChildControls installs for image buttons and edit boxes.
LRESULT CALLBACK SkinButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK SkinEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace skin
