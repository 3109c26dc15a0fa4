// The edit box's line laid out with Pango.
#include "platform/controls/edit_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/controls/text_chars.h"
#include "platform/gdi/dc_cairo.h"
#include "platform/kernel/code_page.h"

namespace platform::controls {
namespace {

// One context for every edit box, so that measuring (mouse, caret) and drawing agree. It holds
// no handle of the layer, only Pango's font set-up, so it outlives a change of backend.
PangoContext* SharedContext() {
  static std::unique_ptr<PangoContext, GObjectDeleter> context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    SetTextRendering(made);
    return std::unique_ptr<PangoContext, GObjectDeleter>(made);
  }();
  return context.get();
}

// Appends the UTF-8 form of one character (one unit or a surrogate pair); a surrogate without
// its other half shows as U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view character) { out += Utf16ToUtf8(character); }

}  // namespace

EditLayout::EditLayout(HFONT font, std::u16string_view text, Masked masked) {
  // Each character is converted on its own, so that boundaries map one to one even where a
  // surrogate has lost its other half.
  std::string utf8;
  for (size_t pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) {
    text_starts_.push_back(pos);
    utf8_starts_.push_back(static_cast<int>(utf8.size()));
    if (masked == Masked::kYes) {
      utf8 += '*';
    } else {
      AppendUtf8(utf8, text.substr(pos, CharLengthAt(text, pos)));
    }
  }
  text_starts_.push_back(text.size());
  utf8_starts_.push_back(static_cast<int>(utf8.size()));

  layout_.reset(pango_layout_new(SharedContext()));
  FontDescriptionPtr description(NewFontDescription(font));
  if (description) pango_layout_set_font_description(layout_.get(), description.get());
  pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
  pango_layout_set_text(layout_.get(), utf8.data(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout_.get(), nullptr, &logical);
  width_ = logical.x + logical.width;
  line_height_ = logical.height;
  baseline_ = PANGO_PIXELS(pango_layout_get_baseline(layout_.get()));
}

int EditLayout::XOfOffset(size_t offset) const {
  auto it = std::upper_bound(text_starts_.begin(), text_starts_.end(), offset);
  size_t index = static_cast<size_t>(it - text_starts_.begin()) - 1;  // text_starts_[0] is 0
  if (index + 1 >= text_starts_.size()) return width_;
  PangoRectangle pos;
  pango_layout_index_to_pos(layout_.get(), utf8_starts_[index], &pos);
  return PANGO_PIXELS(pos.x);
}

size_t EditLayout::OffsetAtX(int x) const {
  if (x <= 0) return 0;
  if (x >= width_) return text_starts_.back();
  int index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(layout_.get(), x * PANGO_SCALE, 0, &index, &trailing);
  // The character that holds the UTF-8 index, and the boundary after it when x lies in its
  // right half.
  auto it = std::upper_bound(utf8_starts_.begin(), utf8_starts_.end(), index);
  size_t at = static_cast<size_t>(it - utf8_starts_.begin()) - 1;
  if (trailing > 0 && at + 1 < text_starts_.size()) ++at;
  return text_starts_[at];
}

void EditLayout::Draw(cairo_t* cr, int x, int y) const {
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout_.get());
}

}  // namespace platform::controls
