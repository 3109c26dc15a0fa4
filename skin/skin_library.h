// The skin library's start-up and exit, its library-wide values, and TextToWideBytes.
#pragma once

#include <memory>

#include "base/text_bytes.h"
#include "platform/win32/types.h"

namespace skin {

class PngSkin;

// Makes the process's one PngSkin, attached to no window.
void CreateSkinObject();
// Starts GDI+, parses the time frame-dimension identifier and registers "VorelLoadDialog".
// Every status is ignored.
void InitSkinLibrary();
// The exit hook: destroys the skin object and frees the identifier's buffer. GDI+ stays started,
// and no timer, property or image is touched.
void ExitSkinLibrary();

// The global skin object (nullptr before CreateSkinObject and after ExitSkinLibrary).
PngSkin* GlobalSkin();
// GDI+'s time frame dimension as parsed at start-up (nullptr before InitSkinLibrary and after
// ExitSkinLibrary).
const GUID* TimeFrameDimension();

// Text (ANSI code page) to UTF-16 code units with the terminating zero, as bytes.
base::Bytes TextToWideBytes(const base::Text& text);

// The class name the library registers at start.
inline constexpr char kLoadDialogClass[] = "VorelLoadDialog";

}  // namespace skin
