// MultiByteToWideChar and WideCharToMultiByte over the layer's code-page converters, with the
// Windows rules for lengths, size queries, flags and errors.
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/code_page.h"
#include "platform/win32/kernel.h"

namespace {

// WC_COMPOSITECHECK, WC_DISCARDNS, WC_SEPCHARS and WC_DEFAULTCHAR: composition choices that have
// nothing to do for the code pages supported here.
constexpr DWORD kWcIgnoredFlags = 0x200 | 0x10 | 0x20 | 0x40;

// Both callers reject lengths below -1, so a negative length here means -1. The source must then
// contain a terminating zero, as nothing else stops the scan.
template <typename Char>
size_t SourceLength(const Char* source, int length) {
  if (length >= 0) return static_cast<size_t>(length);
  // -1: NUL-terminated, and the terminating zero is converted too.
  size_t n = 0;
  while (source[n] != 0) ++n;
  // "abc" with length -1 counts as 4, so the output is terminated too. With an explicit length of
  // 3 no terminator is added.
  return n + 1;
}

// Copies a converted result out, or only reports its size when capacity is 0.
template <typename Char>
int CopyOut(const std::basic_string<Char>& result, Char* destination, int capacity) {
  // The size must fit the int return value, so this check comes before the cast, even for a pure
  // size query.
  if (result.size() > static_cast<size_t>(INT_MAX)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  int size = static_cast<int>(result.size());
  if (capacity == 0) return size;
  // A short buffer is left untouched: 5 units with a capacity of 4 return 0 and copy nothing.
  if (size > capacity) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Sizes count Char units but memcpy takes bytes: 3 UTF-16 units are 6 bytes.
  std::memcpy(destination, result.data(), result.size() * sizeof(Char));
  return size;
}

std::string DefaultCharOf(LPCCH default_char) {
  if (default_char == nullptr || default_char[0] == 0) return "?";
  // A first byte of 0x81 or more with a nonzero byte after it is kept as a two-byte GBK character.
  // For "?x" only "?" is used.
  size_t length =
      default_char[1] != 0 && static_cast<unsigned char>(default_char[0]) >= 0x81 ? 2 : 1;
  return std::string(default_char, length);
}

}  // namespace

namespace platform {

// The ANSI, OEM and thread code pages all resolve to GBK, whatever the system locale is.
std::optional<CodePage> CodePageFromId(UINT id) {
  switch (id) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case 936:
      return CodePage::kGbk;
    case CP_UTF8:
      return CodePage::kUtf8;
    default:
      return std::nullopt;
  }
}

}  // namespace platform

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  std::optional<platform::CodePage> code_page = platform::CodePageFromId(CodePage);
  // A null destination is accepted only with capacity 0, which makes the call a size query. An
  // empty source is an error, not an empty result.
  if (!code_page || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
      cchWideChar < 0 || (lpWideCharStr == nullptr && cchWideChar != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD allowed = *code_page == platform::CodePage::kUtf8 ? MB_ERR_INVALID_CHARS
                                                          : MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
  if ((dwFlags & ~allowed) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::string_view source(lpMultiByteStr, SourceLength(lpMultiByteStr, cbMultiByte));
  platform::Utf16Text decoded = platform::DecodeToUtf16(*code_page, source);
  // Without MB_ERR_INVALID_CHARS invalid input isn't an error, and the decoder's text is returned
  // as it is.
  if (decoded.had_invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return CopyOut(decoded.text, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
  std::optional<platform::CodePage> code_page = platform::CodePageFromId(CodePage);
  if (!code_page || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
      cbMultiByte < 0 || (lpMultiByteStr == nullptr && cbMultiByte != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool utf8 = *code_page == platform::CodePage::kUtf8;
  // UTF-8 can hold every character, so a default character makes no sense there.
  if (utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS | kWcIgnoredFlags;
  if ((dwFlags & ~allowed) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::u16string_view source(lpWideCharStr, SourceLength(lpWideCharStr, cchWideChar));
  platform::EncodedText encoded =
      platform::EncodeFromUtf16(*code_page, source, DefaultCharOf(lpDefaultChar));
  // For GBK a replaced character isn't a failure; the caller learns of it only through
  // lpUsedDefaultChar.
  if (utf8 && encoded.used_replacement && (dwFlags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  int result = CopyOut(encoded.bytes, lpMultiByteStr, cbMultiByte);
  // This is set after size queries and after a too small buffer as well, since the whole source
  // has been encoded by then.
  if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = encoded.used_replacement ? TRUE : FALSE;
  return result;
}
