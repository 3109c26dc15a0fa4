// GBK goes through glibc's iconv; UTF-8 is decoded and encoded here. UTF-16 is the pivot between
// the two, as on Windows.
#include "base/code_page.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/owned.h"
#include "base/unicode.h"

namespace base {
namespace {

// Converts text by way of UTF-16: a decoder turns GBK or UTF-8 bytes into UTF-16 and an encoder
// turns that into the other encoding. Input that cannot be converted does not stop the work; it is
// replaced, and a flag in the result records it. The lenient functions drop that flag, while the
// Exact ones turn it into nullopt. The GBK converters belong to one thread each, so no locking is
// needed. Naming the byte order here matches char16_t in memory and keeps iconv from writing a
// byte order mark.
constexpr const char* kUtf16Name =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr size_t kIconvFailed = static_cast<size_t>(-1);

using IconvPtr = Owned<void, iconv_close>;

IconvPtr OpenIconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1, not null. Without this test the owner would take -1 for a
  // real converter and pass it to iconv_close.
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvPtr(cd);
}

// Converters are opened once per thread; each use starts from the initial shift state.
iconv_t GbkDecoder() {
  thread_local IconvPtr cd = OpenIconv(kUtf16Name, "GBK");
  if (cd) iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  return static_cast<iconv_t>(cd.get());
}

iconv_t GbkEncoder() {
  thread_local IconvPtr cd = OpenIconv("GBK", kUtf16Name);
  if (cd) iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  return static_cast<iconv_t>(cd.get());
}

// Each iconv call moves the input pointer and count past what it converted, so the loop resumes
// where the call stopped. With no converter the bytes go one by one through the replacement step
// below.
Utf16Text DecodeGbk(std::string_view bytes) {
  Utf16Text result;
  iconv_t cd = GbkDecoder();
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char16_t buffer[256];
  while (in_left > 0) {
    char* out = reinterpret_cast<char*>(buffer);
    size_t out_left = sizeof(buffer);
    size_t status = cd ? iconv(cd, &in, &in_left, &out, &out_left) : kIconvFailed;
    result.text.append(buffer, (out - reinterpret_cast<char*>(buffer)) / sizeof(char16_t));
    if (status != kIconvFailed) break;
    // The buffer was full; its contents are already appended, so carry on with the rest.
    if (cd && errno == E2BIG) continue;
    // An invalid or truncated sequence: replace one byte and go on after it, so that an ASCII
    // byte that follows a stray lead byte is still read as itself.
    unsigned char byte = static_cast<unsigned char>(*in);
    // For 0x81 0x20, the lead byte becomes U+FFFD and the 0x20 is then read as a space. An ASCII
    // byte gets here as itself and does not count as invalid.
    result.text.push_back(byte < 0x80 ? char16_t{byte} : kReplacementCharacter);
    result.had_invalid = result.had_invalid || byte >= 0x80;
    ++in;
    --in_left;
    if (cd) iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

Utf16Text DecodeUtf8(std::string_view bytes) {
  Utf16Text result;
  result.text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t code_point;
    size_t length = DecodeUtf8Sequence(bytes, i, &code_point);
    // A length of 0 means no valid sequence starts here. Skipping a single byte lets decoding pick
    // up again at the next one.
    if (length == 0) {
      result.text.push_back(kReplacementCharacter);
      result.had_invalid = true;
      ++i;
      continue;
    }
    AppendUtf16(code_point, &result.text);
    i += length;
  }
  return result;
}

EncodedText EncodeUtf8(std::u16string_view text) {
  EncodedText result;
  result.bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A surrogate pair is one code point: D83D DE00 becomes U+1F600, four bytes in UTF-8. Encoding
    // the halves separately would give invalid UTF-8.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(CombineSurrogates(c, text[i + 1]), &result.bytes);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(kReplacementCharacter, &result.bytes);
      result.used_replacement = true;
    } else {
      AppendUtf8(c, &result.bytes);
    }
  }
  return result;
}

// Works like DecodeGbk in the other direction, but counts its input in bytes, two per UTF-16 unit.
// An empty replacement drops the character and still sets used_replacement.
EncodedText EncodeGbk(std::u16string_view text, std::string_view replacement) {
  EncodedText result;
  iconv_t cd = GbkEncoder();
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t in_left = text.size() * sizeof(char16_t);
  char buffer[512];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof(buffer);
    size_t status = cd ? iconv(cd, &in, &in_left, &out, &out_left) : kIconvFailed;
    result.bytes.append(buffer, out - buffer);
    if (status != kIconvFailed) break;
    if (cd && errno == E2BIG) continue;
    // A character GBK has no code for, or a lone surrogate: one replacement per character.
    char16_t unit;
    std::memcpy(&unit, in, sizeof(unit));
    size_t units = 1;
    // A pair is skipped as a whole, so an emoji gives one replacement and not two. The length test
    // keeps the read of the second unit inside the text.
    if (IsHighSurrogate(unit) && in_left >= 2 * sizeof(char16_t)) {
      char16_t next;
      std::memcpy(&next, in + sizeof(char16_t), sizeof(next));
      if (IsLowSurrogate(next)) units = 2;
    }
    // Without a converter, ASCII text still comes through unchanged.
    if (unit < 0x80) {
      result.bytes.push_back(static_cast<char>(unit));
    } else {
      result.bytes.append(replacement);
      result.used_replacement = true;
    }
    in += units * sizeof(char16_t);
    in_left -= units * sizeof(char16_t);
    if (cd) iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

}  // namespace

Utf16Text DecodeToUtf16(CodePage code_page, std::string_view bytes) {
  return code_page == CodePage::kGbk ? DecodeGbk(bytes) : DecodeUtf8(bytes);
}

EncodedText EncodeFromUtf16(CodePage code_page, std::u16string_view text,
                            std::string_view replacement) {
  return code_page == CodePage::kGbk ? EncodeGbk(text, replacement) : EncodeUtf8(text);
}

std::string AnsiToUtf8(std::string_view ansi) {
  // ASCII has the same bytes in GBK and UTF-8, so it needs no conversion.
  if (IsAscii(ansi)) return std::string(ansi);
  return EncodeUtf8(DecodeGbk(ansi).text).bytes;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // An undecodable UTF-8 byte ends up as "?" too: it becomes U+FFFD first, which GBK has no code
  // for.
  return EncodeGbk(DecodeUtf8(utf8).text, "?").bytes;
}

std::u16string AnsiToUtf16(std::string_view ansi) { return DecodeGbk(ansi).text; }

std::u16string Utf8ToUtf16(std::string_view utf8) { return DecodeUtf8(utf8).text; }

std::string Utf16ToAnsi(std::u16string_view text) { return EncodeGbk(text, "?").bytes; }

std::string Utf16ToUtf8(std::u16string_view text) { return EncodeUtf8(text).bytes; }

std::optional<std::string> AnsiToUtf8Exact(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);
  Utf16Text decoded = DecodeGbk(ansi);
  // One check is enough: GBK that decodes without error yields no lone surrogates, so the UTF-8
  // step has nothing to replace.
  if (decoded.had_invalid) return std::nullopt;
  return EncodeUtf8(decoded.text).bytes;
}

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Utf16Text decoded = DecodeUtf8(utf8);
  // Both steps can lose something here, bad UTF-8 in this one and characters outside GBK in the
  // next, so each is checked.
  if (decoded.had_invalid) return std::nullopt;
  EncodedText encoded = EncodeGbk(decoded.text, "?");
  if (encoded.used_replacement) return std::nullopt;
  // The move is needed because a member of a local object is not moved implicitly on return.
  return std::move(encoded.bytes);
}

}  // namespace base
