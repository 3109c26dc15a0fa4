// Inside the layer only: direct Cairo and Pango access to device contexts, for the built-in
// controls (caret, selection highlight) and the GDI+ calls that draw into a DC.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/cairo_ptr.h"
#include "platform/win32/gdi.h"

namespace platform {

// The DC's context with its origin and clip applied (user space = the DC's logical coordinates),
// owned by the DC; nullptr for a stale DC or one with nothing to draw into. Callers bracket their
// drawing with cairo_save/cairo_restore. A window DC counts its whole clip as changed.
cairo_t* DcCairo(HDC hdc);

// A Pango description of a GDI font: the LOGFONTA's face, em size |lfHeight| pixels (0: 12),
// weight and italic. The caller frees it with pango_font_description_free. NULL for a stale
// handle. Underline and strikeout are attributes of a layout, see FontTextAttributes.
PangoFontDescription* NewFontDescription(HFONT font);

// The underline and strikeout of a GDI font as layout attributes covering all text; the caller
// unrefs it (pango_attr_list_unref). NULL when the font has neither.
PangoAttrList* FontTextAttributes(HFONT font);

// How the layer renders text: grey antialiasing, the same for drawing and for measuring.
void SetTextRendering(PangoContext* context);

// The one Pango layout set-up of the layer's text (GDI and GDI+): a layout on cr with grey
// antialiasing, the font description, the attributes (taken over; may be NULL) and the text.
std::unique_ptr<PangoLayout, GObjectDeleter> NewTextLayout(cairo_t* cr,
                                                           const PangoFontDescription* font,
                                                           PangoAttrList* attributes,
                                                           std::string_view utf8);

// ANSI (GBK) text to UTF-8; length -1: NUL-terminated. Bytes that are no GBK become U+FFFD.
std::string AnsiTextToUtf8(const char* text, int length);
// UTF-16 to UTF-8; length -1: NUL-terminated. Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(const WCHAR* text, int length);

}  // namespace platform
