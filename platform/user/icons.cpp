// Icons: pictures kept by handle, and the window icons that WM_SETICON sets and the backend shows.
#include <cstring>
#include <map>

#include "codecs/decode_icon.h"
#include "codecs/decode_png.h"
#include "platform/backend/layer_state.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

struct Icon {
  std::vector<IconImage> images;
};

// Holds handles only; the pictures stay in the icon table and are looked up again each time the
// backend is told.
struct WindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};

HandleTable<HANDLE, Icon, kIconTag>& Icons() {
  return LayerPart<HandleTable<HANDLE, Icon, kIconTag>>();
}

std::map<HWND, WindowIcons>& IconsOfWindows() { return LayerPart<std::map<HWND, WindowIcons>>(); }

// The top byte is widened to unsigned before its shift, because 0x80 or more shifted by 24 does
// not fit in an int.
uint32_t ReadLe32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

// Gives nothing when decoding fails or the picture is not square, since IconImage keeps a single
// side length. Only the first decoded frame is used.
std::optional<IconImage> DecodeIconImage(std::span<const uint8_t> bytes) {
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::optional<codecs::DecodedImage> decoded;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    decoded = std::move(codecs::DecodePng(bytes).value);
  } else {
    // A DIB icon image: wrap it in a one-entry icon directory for the icon decoder.
    std::vector<uint8_t> file(22, 0);
    // Type 1 means icon, and the count is 1. The entry starts at byte 6, so its size field is at
    // 14 and its offset field at 18; the picture follows at 6 + 16 = 22.
    file[2] = 1;
    file[4] = 1;
    uint32_t size = static_cast<uint32_t>(bytes.size());
    std::memcpy(&file[14], &size, 4);
    file[18] = 22;
    file.insert(file.end(), bytes.begin(), bytes.end());
    decoded = std::move(codecs::DecodeIcon(file).value);
  }
  if (!decoded || decoded->width != decoded->height) return std::nullopt;
  return IconImage{decoded->width, std::move(decoded->frames.front().argb)};
}

std::vector<IconImage> DecodeIconResource(const BYTE* bits, DWORD size) {
  std::vector<IconImage> images;
  // A bare picture cannot pass this test: a PNG starts with 0x89 and a DIB with its non-zero
  // header size.
  bool directory = size >= 6 && bits[0] == 0 && bits[1] == 0 && bits[2] == 1 && bits[3] == 0;
  if (!directory) {
    if (auto image = DecodeIconImage({bits, size})) images.push_back(std::move(*image));
    return images;
  }
  size_t count = bits[4] | (bits[5] << 8);
  // Stops at the first entry that does not fit whole: with size 40 and a count of 3, entries end
  // at 22, 38 and 54, so two are read.
  for (size_t i = 0; i < count && 6 + (i + 1) * 16 <= size; ++i) {
    const BYTE* entry = bits + 6 + i * 16;
    uint32_t length = ReadLe32(entry + 8), offset = ReadLe32(entry + 12);
    // Subtracting avoids the wraparound that offset + length could have in 32 bits. A bad entry is
    // skipped and the others still load.
    if (offset > size || length > size - offset) continue;
    if (auto image = DecodeIconImage({bits + offset, length})) images.push_back(std::move(*image));
  }
  return images;
}

// Returns a copy, so callers may move pictures out of it without emptying the stored icon.
std::vector<IconImage> ImagesOf(HICON icon) {
  Icon* record = Icons().Resolve(icon);
  return record != nullptr ? record->images : std::vector<IconImage>{};
}

}  // namespace

// Any value but ICON_SMALL sets the big icon. A child window's icon is recorded but not sent to
// the backend.
LRESULT SetWindowIconMessage(Window& window, WPARAM which, LPARAM icon) {
  WindowIcons& icons = IconsOfWindows()[window.handle];
  HICON& slot = which == ICON_SMALL ? icons.small : icons.big;
  HICON previous = slot;
  slot = reinterpret_cast<HICON>(icon);
  if (window.parent == nullptr && HasBackend()) {
    // One icon set as both big and small (as programs usually do) goes to the desktop once.
    std::vector<IconImage> images = ImagesOf(icons.big);
    if (icons.small != icons.big) {
      for (IconImage& image : ImagesOf(icons.small)) images.push_back(std::move(image));
    }
    CurrentBackend().SetNativeIcons(window.handle, images);
  }
  return reinterpret_cast<LRESULT>(previous);
}

void ForgetWindowIcons(HWND hwnd) { IconsOfWindows().erase(hwnd); }

}  // namespace platform

// The requested size is ignored: every picture that decodes is kept, and if none does no handle is
// made.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL, DWORD, int, int, UINT) {
  if (bits == nullptr || size == 0) return nullptr;
  auto icon = std::make_unique<platform::Icon>();
  icon->images = platform::DecodeIconResource(bits, size);
  if (icon->images.empty()) return nullptr;
  return reinterpret_cast<HICON>(platform::Icons().Add(std::move(icon)));
}

BOOL DestroyIcon(HICON icon) { return platform::Icons().Remove(icon) != nullptr ? TRUE : FALSE; }
