// Conversions between the Chinese code page 936 (and UTF-8) and UTF-16.
#include <string>
#include <string_view>

#include "tests/win32/oracle.h"
#include "tests/win32/win32.h"

namespace {

// UTF-16 text as each side spells WCHAR (wchar_t on Windows, char16_t on the layer).
using WideString = std::basic_string<WCHAR>;
// Both directions are checked from tables: ToWide wraps MultiByteToWideChar and bundles result,
// text and error, while the other direction calls WideCharToMultiByte twice, once for the size and
// once for the bytes. Expected text is written as char16_t and copied here unit by unit into the
// side's own WCHAR string, so surrogate pairs stay two units. The expected value comes first in
// EXPECT_SAME, and a case's Known marks an agreed difference.
WideString Wide(std::u16string_view text) { return WideString(text.begin(), text.end()); }

struct Converted {
  int result;
  WideString text;  // what was written, without the terminating zero
  DWORD error;
};

// `room` is passed on as the buffer size and must not exceed the 32 units of `out`.
Converted ToWide(UINT code_page, DWORD flags, const std::string& bytes, int length, int room = 32) {
  WCHAR out[32] = {};
  // A successful call need not reset the last error, so it is cleared first and reported below
  // only when the result is 0.
  SetLastError(0);
  int result = MultiByteToWideChar(code_page, flags, bytes.c_str(), length, out, room);
  DWORD error = GetLastError();
  // With length -1 the result counts the terminating zero: two GBK characters give 3, of which 2
  // are text. With an explicit length no zero is counted.
  int written = result > 0 && length == -1 ? result - 1 : result;
  return {result, WideString(out, written > 0 ? written : 0), result == 0 ? error : 0};
}

struct NarrowCase {
  const char* what;
  UINT code_page;
  DWORD flags;
  std::string bytes;
  int length;
  int room;
  int result;
  std::u16string_view text;
  DWORD error;
  Known known = kSame;
};

TEST(CodePage, BytesToUtf16) {
  const NarrowCase cases[] = {
      {"GBK with its terminating zero", 936, 0, "\xC9\xFA\xB3\xC9", -1, 32, 3, u"\u751F\u6210", 0},
      {"GBK by length, ASCII mixed in", 936, 0,
       "a\xD6\xD0"
       "b",
       4, 32, 3, u"a\u4E2Db", 0},
      {"the euro sign at 0x80", 936, 0, "\x80", 1, 32, 1, u"\u20AC", 0},
      {"only the size asked", 936, 0, "\xD6\xD0\xCE\xC4", -1, 0, 3, u"", 0},
      {"a buffer too small", 936, 0, "\xD6\xD0\xCE\xC4", -1, 2, 0, u"", ERROR_INSUFFICIENT_BUFFER},
      {"a lead byte at the end, strict", 936, MB_ERR_INVALID_CHARS, "a\xD6", 2, 32, 0, u"",
       ERROR_NO_UNICODE_TRANSLATION},
      {"UTF-8 with a pair", CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, 32, 2, u"\xD83D\xDE00", 0},
      {"UTF-8 invalid, strict", CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3\x28", 2, 32, 0, u"",
       ERROR_NO_UNICODE_TRANSLATION},
      {"UTF-8 invalid, lenient", CP_UTF8, 0, "\xC3(", 2, 32, 2, u"\xFFFD(", 0},
      {"an empty string by length", 936, 0, "", 0, 32, 0, u"", ERROR_INVALID_PARAMETER},
  };
  for (const NarrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    Converted got = ToWide(c.code_page, c.flags, c.bytes, c.length, c.room);
    EXPECT_SAME(c.result, got.result, c.known);
    // With room 0 the result is only the needed size and nothing is written, so there is no text
    // to compare.
    if (c.room > 0) EXPECT_SAME(Wide(c.text), got.text, c.known);
    EXPECT_SAME(c.error, got.error, c.known);
  }
}

struct WideCase {
  const char* what;
  UINT code_page;
  std::u16string_view text;
  std::string bytes;
  bool used_default;
  Known known = kSame;
};

TEST(CodePage, Utf16ToBytes) {
  const WideCase cases[] = {
      {"GBK", 936, u"\u751F\u6210", "\xC9\xFA\xB3\xC9", false},
      {"the euro sign", 936, u"\u20AC", "\x80", false},
      {"a character GBK lacks becomes the default, once per UTF-16 unit",
       936,
       u"a\xD83D\xDE00"
       u"b",
       "a??b",
       true,
       {Side::kLayer,
        "deliberate: one default character per character, so a missing one reads as one"}},
      {"UTF-8 with a pair", CP_UTF8, u"\xD83D\xDE00", "\xF0\x9F\x98\x80", false},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.what);
    const WideString wide = Wide(c.text);
    char out[32] = {};
    BOOL used = FALSE;
    // UTF-8 does not accept this pointer, so null is passed and the flag is not checked for it.
    BOOL* used_out = c.code_page == CP_UTF8 ? nullptr : &used;
    // Asks for the size alone. The explicit input length keeps the terminating zero out, so the
    // size must equal the number of expected bytes.
    int size = WideCharToMultiByte(c.code_page, 0, wide.c_str(), static_cast<int>(wide.size()),
                                   nullptr, 0, nullptr, nullptr);
    int result = WideCharToMultiByte(c.code_page, 0, wide.c_str(), static_cast<int>(wide.size()),
                                     out, sizeof(out), nullptr, used_out);
    EXPECT_SAME(static_cast<int>(c.bytes.size()), size, c.known);
    EXPECT_SAME(c.bytes, std::string(out, result > 0 ? result : 0), c.known);
    // Compared with kSame even where the bytes may differ: whether a missing character becomes one
    // or two question marks, a default was used.
    if (used_out != nullptr) EXPECT_SAME(c.used_default, used != FALSE, kSame);
  }
}

TEST(CodePage, Utf8RefusesTheDefaultCharacterArguments) {
  BOOL used = FALSE;
  SetLastError(0);
  // Documented: UTF-8 takes no default character and no flag for its use. Wine converts anyway.
  const Known wine_converts{Side::kWine, "Wine ignores the argument UTF-8 must not have"};
  // Only the size is asked for, so the pointer to `used` is the one thing that can make the call
  // fail.
  EXPECT_SAME(0, WideCharToMultiByte(CP_UTF8, 0, Wide(u"a").c_str(), 1, nullptr, 0, nullptr, &used),
              wine_converts);
  EXPECT_SAME(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError(), wine_converts);
}

}  // namespace
