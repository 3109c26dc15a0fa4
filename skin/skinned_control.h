// Child controls that an attached window paints itself, from window properties: pictures
// (type 2), image buttons with four looks (type 3) and edit boxes (type 4).
#pragma once

#include "platform/win32/gdiplus.h"
#include "platform/win32/user.h"

namespace skin {

// Paints one marked child into its parent's composition.
void PaintSkinnedControl(HWND parent, HWND child, GpGraphics* graphics);
// The image of an image button for a draw state (0 normal, 1 over, 2 down, 3 disabled), falling
// back to the normal image; 0 when even that is absent.
GpImage* ImageForDrawState(HWND child, int state);
// Scales (iw, ih) down, never up, to fit (bw, bh), keeping the aspect.
void FitWithin(int iw, int ih, int bw, int bh, int* out_width, int* out_height);
// The subclass procedures that SkinChildControls installs for types 3 and 4.
LRESULT CALLBACK SkinButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK SkinEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace skin
