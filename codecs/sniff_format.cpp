// Signature checks for every format the decoders know.
#include "codecs/sniff_format.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace codecs {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool StartsWithText(std::span<const uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

// An icon directory: reserved 0, the resource type, then a non-zero 16-bit image count.
bool IsIconDirectory(std::span<const uint8_t> bytes, uint8_t type) {
  return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == type && bytes[3] == 0 &&
         (bytes[4] != 0 || bytes[5] != 0);
}

// PCX: maker byte 0x0A, a version up to 5, RLE encoding 1, then 8 bits per pixel per plane,
// or the 1-bit layout of version 3.
bool IsPcx(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 0x0A || bytes[2] != 0x01) return false;
  return (bytes[1] <= 5 && bytes[3] == 8) || (bytes[1] == 3 && bytes[3] == 1);
}

}  // namespace

Format SniffFormat(std::span<const uint8_t> bytes) {
  if (StartsWith(bytes, kPngSignature)) return Format::kPng;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return Format::kJpeg;
  if (StartsWithText(bytes, "BM")) return Format::kBmp;
  if (IsIconDirectory(bytes, 1)) return Format::kIcon;
  if (IsIconDirectory(bytes, 2)) return Format::kCursor;
  if (StartsWithText(bytes, "GIF87a") || StartsWithText(bytes, "GIF89a")) return Format::kGif;
  if (IsPcx(bytes)) return Format::kPcx;
  return Format::kUnknown;
}

}  // namespace codecs
