// Character places and text attributes of an edit box, in characters over the layer's UTF-16
// text and in the coordinates assistive technology asks for.
#include "platform/backend/gtk/entry_text_geometry.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/backend/gtk/control_accessible.h"
#include "platform/backend/gtk/text_offsets.h"
#include "platform/win32/user.h"

namespace platform::gtk {
namespace {

// The box of character `offset` in the asked coordinates.
std::optional<RECT> CharacterBox(gpointer object, const std::u16string& text, gint offset,
                                 AtkCoordType coords) {
  // A negative offset names no character, so it ends here before any conversion to units.
  if (offset < 0) return std::nullopt;
  // The layer finds the box by UTF-16 unit; InCoords then moves it to the coordinate system the
  // caller named.
  return InCoords(object, AccessibleCharacterBox(AsControl(object)->hwnd, UnitOffset(text, offset)),
                  coords);
}

// A position of -1, -1 with no size is the answer when the character has no box, so the outputs
// are set before anything can fail.
void GetCharacterExtents(AtkText* object, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
  *x = *y = -1;
  *width = *height = 0;
  std::optional<AccessibleText> text = TextOf(object);
  std::optional<RECT> box = text ? CharacterBox(object, text->text, offset, coords) : std::nullopt;
  if (!box) return;
  *x = box->left;
  *y = box->top;
  *width = box->right - box->left;
  *height = box->bottom - box->top;
}

// The inverse of the extents: the point is made relative to the origin before the layer is asked.
// With the origin at (100, 50), the point (130, 60) becomes (30, 10).
gint GetOffsetAtPoint(AtkText* object, gint x, gint y, AtkCoordType coords) {
  std::optional<AccessibleText> text = TextOf(object);
  std::optional<POINT> origin = OriginOf(object, coords);
  if (!text || !origin) return -1;
  std::optional<size_t> unit =
      AccessibleOffsetAt(AsControl(object)->hwnd, {x - origin->x, y - origin->y});
  // The layer answers in units, so the result is turned back into characters; -1 means no
  // character was found.
  return unit ? CharOffset(text->text, *unit) : -1;
}

// The union of the boxes of characters [start, end); an empty rectangle when none is shown.
void GetRangeExtents(AtkText* object, gint start, gint end, AtkCoordType coords,
                     AtkTextRectangle* rect) {
  *rect = {0, 0, 0, 0};
  std::optional<AccessibleText> text = TextOf(object);
  if (!text) return;
  std::optional<RECT> all;
  for (gint offset = std::max(start, 0); offset < end; ++offset) {
    std::optional<RECT> box = CharacterBox(object, text->text, offset, coords);
    // The first character without a box ends the walk; those after it are not tried.
    if (!box) break;
    if (all) {
      UnionRect(&*all, &*all, &*box);
    } else {
      // The first box starts the union. Until then the optional is empty, which is how the end of
      // the function knows to leave the zero rectangle.
      all = box;
    }
  }
  // Edges become a size: boxes from 10 to 18 and from 18 to 27 unite to left 10, right 27, so x is
  // 10 and width 17.
  if (all) *rect = {all->left, all->top, all->right - all->left, all->bottom - all->top};
}

// The receiver frees the list, the entries and both strings through GLib, so each is allocated
// there and nothing points into value. The returned pointer is the new head and must replace the
// old one.
AtkAttributeSet* Add(AtkAttributeSet* set, AtkTextAttribute attribute, const std::string& value) {
  auto* entry = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  entry->name = g_strdup(atk_text_attribute_get_name(attribute));
  entry->value = g_strdup(value.c_str());
  return g_slist_prepend(set, entry);
}

// ATK writes colours as decimal red, green, blue. A COLORREF keeps red in its low byte, so
// 0x00FF8000 gives "0,128,255".
std::string Rgb(COLORREF colour) {
  // The longest result, "255,255,255", needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%u,%u,%u", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

// The whole text is one run: the box's font and colours.
AtkAttributeSet* GetDefaultAttributes(AtkText* object) {
  // This needs the style but not the text, so it checks for a vanished control itself instead of
  // through TextOf, before using the handle.
  if (AsControl(object)->memory->gone) return nullptr;
  std::optional<AccessibleTextStyle> style = AccessibleTextStyleOf(AsControl(object)->hwnd);
  if (!style) return nullptr;
  AtkAttributeSet* set = nullptr;
  set = Add(set, ATK_TEXT_ATTR_FAMILY_NAME, style->family_utf8);
  set = Add(set, ATK_TEXT_ATTR_SIZE, std::to_string(style->size_points));
  set = Add(set, ATK_TEXT_ATTR_WEIGHT, std::to_string(style->weight));
  set = Add(set, ATK_TEXT_ATTR_STYLE, style->italic ? "italic" : "normal");
  set = Add(set, ATK_TEXT_ATTR_FG_COLOR, Rgb(style->text));
  set = Add(set, ATK_TEXT_ATTR_BG_COLOR, Rgb(style->background));
  // Add prepends, so the list is built backwards; reversing once puts the family name first again.
  return g_slist_reverse(set);
}

// The offset asked about is ignored because one run covers everything: the range is the whole
// text, or 0, 0 when there is none.
AtkAttributeSet* GetRunAttributes(AtkText* object, gint, gint* start, gint* end) {
  std::optional<AccessibleText> text = TextOf(object);
  *start = 0;
  *end = text ? CharCount(text->text) : 0;
  return GetDefaultAttributes(object);
}

}  // namespace

// Fills only the geometry and attribute entries of the table; the caller sets the text, caret and
// selection entries.
void AddTextGeometry(AtkTextIface* iface) {
  iface->get_character_extents = GetCharacterExtents;
  iface->get_offset_at_point = GetOffsetAtPoint;
  iface->get_range_extents = GetRangeExtents;
  iface->get_run_attributes = GetRunAttributes;
  iface->get_default_attributes = GetDefaultAttributes;
}

}  // namespace platform::gtk
