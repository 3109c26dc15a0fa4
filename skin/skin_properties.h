// The window properties through which callers describe skinned windows and controls to the
// library and through which it keeps its per-window state, with the numbers they hold. The
// names and numbers are the library's interface: callers set them with SetPropA.
#pragma once

#include <cstdint>

#include "platform/win32/user.h"

namespace skin {

namespace property {

// Set by callers on a child window.
inline constexpr char kType[] = "PngControl_Type";          // a ControlType
inline constexpr char kBackType[] = "PngControl_BackType";  // a BackType
inline constexpr char kBackImage[] = "PngControl_BackImage";
inline constexpr char kNormalImage[] = "PngControl_NormalImage";
inline constexpr char kOverImage[] = "PngControl_OverlImage";
inline constexpr char kDownImage[] = "PngControl_DownImage";
inline constexpr char kDisabledImage[] = "PngControl_DisableImage";
inline constexpr char kBackColor[] = "PngControl_BackColor";  // COLORREF; kNoColor: no fill
inline constexpr char kBackAlpha[] = "PngControl_BackAlpha";
inline constexpr char kBorderColor[] = "PngControl_OrderColor";  // COLORREF; kNoColor: none
inline constexpr char kBorderAlpha[] = "PngControl_OrderAlpha";
inline constexpr char kTextColor[] = "PngControl_TextColor";
inline constexpr char kWndProc[] = "PngControl_WndProc";  // reinstalled by SkinChildControls

// Kept by the library on a child window.
inline constexpr char kChildWndProc[] = "PngControl_ChildWndProc";  // the replaced procedure
inline constexpr char kDrawState[] = "Vorel_DrawState";             // a DrawState

// Kept by the library on an attached window.
inline constexpr char kBlinkTimer[] = "PngControl_Time";
inline constexpr char kOwnedBackImage[] = "PngControl_OwnedBackImage";
inline constexpr char kWindowWndProc[] = "PngControl_WindowWndProc";  // the replaced procedure
inline constexpr char kFocusedEdit[] = "PngControl_FocusedEdit";
inline constexpr char kRetainedComposition[] = "PngControl_RetainedComposition";
inline constexpr char kBlinkPhase[] = "PngControl_BlinkPhase";

// Set by the creator of a "VorelLoadDialog" window.
inline constexpr char kThread[] = "Vorel_Thread";
inline constexpr char kImage[] = "Vorel_Image";
inline constexpr char kStream[] = "Vorel_Stream";
inline constexpr char kHitMove[] = "VorelHitMove";  // 1: a press anywhere drags the window

}  // namespace property

// What a marked child is. Any other non-zero value marks a child that is drawn as nothing.
enum class ControlType : uintptr_t { kNone = 0, kPicture = 2, kImageButton = 3, kEditBox = 4 };

// How a control's image is fitted. Any other value means kNatural.
enum class BackType : uintptr_t { kNatural = 0, kStretch = 1, kFitCentred = 2 };

// The look of an image button.
enum class DrawState : uintptr_t { kNormal = 0, kOver = 1, kDown = 2, kDisabled = 3 };

inline constexpr COLORREF kNoColor = 0xFFFFFFFF;

// A property's value as a number (0 when absent).
inline uintptr_t PropertyValue(HWND hwnd, const char* name) {
  return reinterpret_cast<uintptr_t>(GetPropA(hwnd, name));
}
inline HANDLE AsProperty(uintptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace skin
