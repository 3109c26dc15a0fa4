// The ATK object of an edit box: its text, caret and selection (AtkText) and edits
// (AtkEditableText), in characters, over the layer's UTF-16 text.
#include <gtk/gtk.h>

#include <algorithm>

#include "base/code_page.h"
#include "platform/backend/gtk/control_accessible.h"
#include "platform/backend/gtk/entry_text_geometry.h"
#include "platform/backend/gtk/text_offsets.h"

namespace {

using platform::AccessibleText;
using platform::gtk::AsControl;
using platform::gtk::CharCount;
using platform::gtk::CharOffset;
using platform::gtk::TextOf;
using platform::gtk::UnitOffset;

// Only the handle is taken from the ATK object. The functions below ask TextOf for the text again
// on each call, so offsets are converted against the text of that moment and not a kept copy.
HWND Hwnd(gpointer object) { return AsControl(object)->hwnd; }

// The characters [start, end) as new UTF-8; end -1 means the end of the text.
gchar* Slice(const std::u16string& text, gint start, gint end) {
  // Characters and UTF-16 units differ outside the basic plane. In "a😀b", characters [1, 2) are
  // units 1 to 3, because the emoji is a surrogate pair.
  size_t from = UnitOffset(text, std::max(start, 0));
  size_t to = end < 0 ? text.size() : UnitOffset(text, end);
  // A reversed range gives an empty string. Without this, to - from would wrap around to a huge
  // count and substr would run to the end of the text.
  if (to < from) to = from;
  // The copy comes from GLib's allocator because the receiver releases it with g_free.
  return g_strdup(base::Utf16ToUtf8(std::u16string_view(text).substr(from, to - from)).c_str());
}

// Null means there is no text to ask about; an empty range of existing text gives an empty string
// instead.
gchar* GetText(AtkText* object, gint start, gint end) {
  std::optional<AccessibleText> text = TextOf(object);
  return text ? Slice(text->text, start, end) : nullptr;
}

gint GetCharacterCount(AtkText* object) {
  std::optional<AccessibleText> text = TextOf(object);
  return text ? CharCount(text->text) : 0;
}

// The layer keeps the caret in UTF-16 units; -1 tells ATK that no caret position is known.
gint GetCaretOffset(AtkText* object) {
  std::optional<AccessibleText> text = TextOf(object);
  return text ? CharOffset(text->text, text->caret) : -1;
}

// A selection whose two ends meet is just a caret, so moving the caret goes through the selection
// call.
gboolean SetCaretOffset(AtkText* object, gint offset) {
  std::optional<AccessibleText> text = TextOf(object);
  if (!text) return FALSE;
  size_t at = UnitOffset(text->text, offset);
  return platform::SelectAccessibleText(Hwnd(object), at, at);
}

// Borrows GetText for one character and decodes its UTF-8. An absent or empty slice gives 0, and
// g_free accepts the null of the absent one.
gunichar GetCharacterAtOffset(AtkText* object, gint offset) {
  gchar* character = GetText(object, offset, offset + 1);
  gunichar result = character != nullptr && *character != '\0' ? g_utf8_get_char(character) : 0;
  g_free(character);
  return result;
}

// A word runs from its first character to the first character of the next word, as ATK counts
// words; spaces separate them.
void WordAround(const std::u16string& text, gint offset, gint* start, gint* end) {
  gint count = CharCount(text);
  // Only U+0020 separates words here; a tab or a no-break space counts as part of a word.
  auto space = [&](gint at) { return text[UnitOffset(text, at)] == u' '; };
  // The walk back stops at a non-space that follows a space, or at 0. In "ab  cd", offset 3 is the
  // second space, so it goes back to 0.
  gint from = std::clamp(offset, 0, count);
  while (from > 0 && !(space(from - 1) && !space(from))) --from;
  // Continuing that example, the first loop stops at 2 and the second passes both spaces to 4,
  // giving [0, 4). Spaces that open the text form a range of their own, since the first loop then
  // does not move.
  gint to = from;
  while (to < count && !space(to)) ++to;
  while (to < count && space(to)) ++to;
  *start = from;
  *end = to;
}

// The range is zeroed first, so the caller reads defined values even when null is returned. Both
// ends are character offsets and also select the slice returned.
gchar* GetStringAtOffset(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
  *start = *end = 0;
  std::optional<AccessibleText> text = TextOf(object);
  if (!text) return nullptr;
  gint count = CharCount(text->text);
  // At the end of the text start and end both become count, which gives an empty string.
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    *start = std::clamp(offset, 0, count);
    *end = std::min(*start + 1, count);
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    WordAround(text->text, offset, start, end);
  } else {
    *end = count;  // one line: the line, sentence and paragraph are all of it
  }
  return Slice(text->text, *start, *end);
}

// Selections are counted as 0 or 1. A caret alone, where both ends are equal, is not one.
gint GetNSelections(AtkText* object) {
  std::optional<AccessibleText> text = TextOf(object);
  return text && text->selection_end > text->selection_start ? 1 : 0;
}

gchar* GetSelection(AtkText* object, gint selection, gint* start, gint* end) {
  *start = *end = 0;
  std::optional<AccessibleText> text = TextOf(object);
  // Index 0 is the one selection there can be. Any other index, or a bare caret, returns null with
  // the range left at 0, 0.
  if (!text || selection != 0 || text->selection_end <= text->selection_start) return nullptr;
  *start = CharOffset(text->text, text->selection_start);
  *end = CharOffset(text->text, text->selection_end);
  return Slice(text->text, *start, *end);
}

gboolean SetSelection(AtkText* object, gint selection, gint start, gint end) {
  std::optional<AccessibleText> text = TextOf(object);
  if (!text || selection != 0) return FALSE;
  return platform::SelectAccessibleText(Hwnd(object), UnitOffset(text->text, start),
                                        UnitOffset(text->text, end));
}

// With room for one selection, adding replaces what was selected before.
gboolean AddSelection(AtkText* object, gint start, gint end) {
  return SetSelection(object, 0, start, end);
}

gboolean RemoveSelection(AtkText* object, gint selection) {
  std::optional<AccessibleText> text = TextOf(object);
  if (!text || selection != 0) return FALSE;
  // Collapsing the selection onto the caret drops the highlight without touching the text or
  // moving the caret.
  return platform::SelectAccessibleText(Hwnd(object), text->caret, text->caret);
}

// GObject runs this when it sets up the interface for the type, so the table is shared by all edit
// box objects and holds no state of one box.
void TextInit(AtkTextIface* iface) {
  iface->get_text = GetText;
  iface->get_character_count = GetCharacterCount;
  iface->get_caret_offset = GetCaretOffset;
  iface->set_caret_offset = SetCaretOffset;
  iface->get_character_at_offset = GetCharacterAtOffset;
  iface->get_string_at_offset = GetStringAtOffset;
  iface->get_n_selections = GetNSelections;
  iface->get_selection = GetSelection;
  iface->add_selection = AddSelection;
  iface->remove_selection = RemoveSelection;
  iface->set_selection = SetSelection;
  platform::gtk::AddTextGeometry(iface);
}

// ---- AtkEditableText ----------------------------------------------------------------------------

void SetTextContents(AtkEditableText* object, const gchar* string) {
  // A null string is taken as empty text, which clears the box; it must not reach the conversion
  // as a null pointer.
  platform::SetAccessibleText(Hwnd(object), base::Utf8ToUtf16(string != nullptr ? string : ""));
}

// ATK gives length in bytes of UTF-8, with a negative value meaning up to the terminating zero,
// while position counts characters.
void InsertText(AtkEditableText* object, const gchar* string, gint length, gint* position) {
  std::optional<AccessibleText> text = TextOf(object);
  if (!text || string == nullptr || position == nullptr) return;
  std::u16string insert =
      base::Utf8ToUtf16(length < 0 ? std::string_view(string)
                                   : std::string_view(string, static_cast<size_t>(length)));
  size_t at = UnitOffset(text->text, *position);
  // The position moves past the new text only when the layer accepts the edit. Inserting "a😀" adds
  // 2, its characters, not its 3 UTF-16 units.
  if (platform::ReplaceAccessibleText(Hwnd(object), at, at, insert)) *position += CharCount(insert);
}

// Shared path of copy, cut and paste: converts the range to units and leaves the clipboard work to
// the layer. It does nothing when there is no text.
void Edit(gpointer object, gint start, gint end, platform::ClipboardEdit edit) {
  if (std::optional<AccessibleText> text = TextOf(object)) {
    platform::AccessibleClipboardEdit(Hwnd(object), UnitOffset(text->text, start),
                                      UnitOffset(text->text, end), edit);
  }
}

void DeleteText(AtkEditableText* object, gint start, gint end) {
  std::optional<AccessibleText> text = TextOf(object);
  if (!text) return;
  // Deleting is replacing the range with nothing, so it takes the same layer call as InsertText.
  platform::ReplaceAccessibleText(Hwnd(object), UnitOffset(text->text, start),
                                  UnitOffset(text->text, end), u"");
}

void CopyText(AtkEditableText* object, gint start, gint end) {
  Edit(object, start, end, platform::ClipboardEdit::kCopy);
}
void CutText(AtkEditableText* object, gint start, gint end) {
  Edit(object, start, end, platform::ClipboardEdit::kCut);
}
// The empty range at position makes this an insertion that replaces no characters.
void PasteText(AtkEditableText* object, gint position) {
  Edit(object, position, position, platform::ClipboardEdit::kPaste);
}

void EditableTextInit(AtkEditableTextIface* iface) {
  iface->set_text_contents = SetTextContents;
  iface->insert_text = InsertText;
  iface->delete_text = DeleteText;
  iface->copy_text = CopyText;
  iface->cut_text = CutText;
  iface->paste_text = PasteText;
}

}  // namespace

// GObject casts between the parent and derived pointers, so the parent must stay the first member.
struct KestruneEntryAccessible {
  KestruneControlAccessible parent_instance;
};
struct KestruneEntryAccessibleClass {
  KestruneControlAccessibleClass parent_class;
};

// Derives from the control's ATK type and adds the two text interfaces. The macro defines the type
// function and expects the two initialisers below under exactly these names.
G_DEFINE_TYPE_WITH_CODE(KestruneEntryAccessible, kestrune_entry_accessible,
                        kestrune_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, TextInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, EditableTextInit))

static void kestrune_entry_accessible_init(KestruneEntryAccessible*) {}
// Nothing to set up, as the type has no fields or overrides of its own, but the macro's code calls
// both initialisers.
static void kestrune_entry_accessible_class_init(KestruneEntryAccessibleClass*) {}
