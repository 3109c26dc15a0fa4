// Code-page conversion: GBK (the ANSI code page) and UTF-8 to and from UTF-16 through the Win32
// calls, and the layer's own ANSI/UTF-8 helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/code_page.h"
#include "platform/win32/kernel.h"

namespace {

// "二维码" in GBK, UTF-8 and UTF-16.
const std::string kGbk = "\xB6\xFE\xCE\xAC\xC2\xEB";
const std::string kUtf8 = "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";
const std::u16string kUtf16 = u"\u4E8C\u7EF4\u7801";

// Converts in the usual two passes: the first call has no buffer and returns the size, the second
// fills a string of that size. The length is passed explicitly, so no terminating zero is counted
// or stored. A failed size query returns 0 and gives an empty string.
std::u16string ToWide(UINT code_page, const std::string& bytes, DWORD flags = 0) {
  int size = MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()),
                                 nullptr, 0);
  std::u16string wide(static_cast<size_t>(size), u'\0');
  if (size > 0) {
    // The second pass must report the same size as the first, or the two passes disagree about the
    // input.
    EXPECT_EQ(size, MultiByteToWideChar(code_page, flags, bytes.data(),
                                        static_cast<int>(bytes.size()), wide.data(), size));
  }
  return wide;
}

// The mirror of ToWide. The flag pointer goes to both passes, so the caller sees what the second
// one wrote. It must stay null for CP_UTF8, which refuses it.
std::string ToBytes(UINT code_page, const std::u16string& wide, BOOL* used_default = nullptr) {
  int size = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                 0, nullptr, used_default);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0) {
    EXPECT_EQ(size, WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                        bytes.data(), size, nullptr, used_default));
  }
  return bytes;
}

// The bytes are the code page's encoding of kUtf16, which is the fixed other side of both
// conversions.
struct RoundTrip {
  UINT code_page;
  std::string bytes;
};

class CodePageRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTrip, ConvertsBothWays) {
  EXPECT_EQ(ToWide(GetParam().code_page, GetParam().bytes), kUtf16);
  EXPECT_EQ(ToBytes(GetParam().code_page, kUtf16), GetParam().bytes);
}

// CP_ACP is GBK in this layer, whatever the process locale says.
INSTANTIATE_TEST_SUITE_P(CodePages, CodePageRoundTrip,
                         testing::Values(RoundTrip{CP_ACP, kGbk}, RoundTrip{936, kGbk},
                                         RoundTrip{CP_UTF8, kUtf8}));

TEST(MultiByteToWideChar, MinusOneLengthCountsTheTerminatingZero) {
  // Three characters and the zero make 4 code units, although the GBK text has 6 bytes.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, nullptr, 0), 4);
  // The filler makes the check of the last element meaningful: the zero there must have been
  // written by the call.
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide, 3), kUtf16);
  EXPECT_EQ(wide[3], u'\0');
}

TEST(MultiByteToWideChar, EmptyStringGivesOneZeroCodeUnit) {
  char16_t wide[1] = {u'x'};
  // The terminating zero is part of the count, so success returns 1 and 0 remains the sign of
  // failure.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, nullptr, 0), 1);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, wide, 1), 1);
  EXPECT_EQ(wide[0], u'\0');
}

TEST(MultiByteToWideChar, TooSmallBufferFailsWithInsufficientBuffer) {
  char16_t wide[2];
  // The text needs 4 code units and the buffer has 2; the call returns 0 rather than the number
  // that would fit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(MultiByteToWideChar, RefusesBadArguments) {
  char16_t wide[4];
  // Each case breaks one rule: a code page the layer does not support, a source length of 0, a
  // negative length other than -1, and a negative capacity.
  struct Case {
    UINT code_page;
    int source_length;
    int capacity;
  } cases[] = {{1252, -1, 4}, {CP_ACP, 0, 4}, {CP_ACP, -2, 4}, {CP_ACP, -1, -1}};
  for (const Case& c : cases) {
    // Clearing the error keeps the code left by the previous case from satisfying the check.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.code_page, 0, "a", c.source_length, wide, c.capacity), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// The expected text is the result of the lenient conversion; the strict one has to fail for every
// entry.
struct InvalidInput {
  UINT code_page;
  std::string bytes;
  std::u16string expected;
};

class InvalidBytes : public testing::TestWithParam<InvalidInput> {};

// Undecodable bytes become U+FFFD and the rest still converts; with MB_ERR_INVALID_CHARS the
// call fails instead.
TEST_P(InvalidBytes, AreReplacedOrRefused) {
  EXPECT_EQ(ToWide(GetParam().code_page, GetParam().bytes), GetParam().expected);
  SetLastError(0);
  // Only the size is asked for, so invalid input must already be detected in the first pass,
  // before there is a buffer.
  EXPECT_EQ(MultiByteToWideChar(GetParam().code_page, MB_ERR_INVALID_CHARS, GetParam().bytes.data(),
                                static_cast<int>(GetParam().bytes.size()), nullptr, 0),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// In the UTF-8 cases each bad byte gives its own U+FFFD: C0 AF gives two and ED A0 80 gives three.
// The first literal is split because a hex escape would otherwise take the following "0" as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidBytes,
    testing::Values(
        // A lead byte followed by an ASCII byte: the ASCII byte survives.
        InvalidInput{CP_ACP,
                     "a\x81"
                     "0",
                     u"a\uFFFD0"},
        // A lead byte cut off at the end of the input.
        InvalidInput{CP_ACP, "\xB6\xFE\xCE", u"\u4E8C\uFFFD"},
        InvalidInput{CP_ACP, "\xFF", u"\uFFFD"},
        // Invalid UTF-8: a stray continuation byte, an overlong form, an encoded surrogate.
        InvalidInput{CP_UTF8, "a\x80z", u"a\uFFFDz"},
        InvalidInput{CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
        InvalidInput{CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}));

TEST(WideCharToMultiByte, UnmappableCharactersBecomeTheDefaultCharacter) {
  // Thai U+0E01 is not in GBK; U+1F600 (a surrogate pair) neither, and gives one "?" only.
  BOOL used_default = FALSE;
  // The literal is split before "e" because that letter is a hex digit and would join the escape.
  // The two "?" stand for the Thai letter and the whole surrogate pair.
  EXPECT_EQ(ToBytes(CP_ACP, u"\u4E8Ce\u0E01\U0001F600!", &used_default),
            "\xB6\xFE"
            "e?"
            "?!");
  EXPECT_TRUE(used_default);
  // The flag is still TRUE from the call above, so FALSE shows that a clean conversion resets it.
  ToBytes(CP_ACP, kUtf16, &used_default);
  EXPECT_FALSE(used_default);

  char out[8] = {};
  const char16_t text[] = u"\u0E01";
  // The length of 1 leaves out the terminating zero, so a single "*" is the entire output.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 1, out, sizeof(out), "*", nullptr), 1);
  EXPECT_EQ(out[0], '*');
}

TEST(WideCharToMultiByte, Utf8ReplacesLoneSurrogatesAndRefusesADefaultCharacter) {
  // EF BF BD is U+FFFD in UTF-8. The lone surrogate is replaced and the text around it survives.
  EXPECT_EQ(ToBytes(CP_UTF8, std::u16string(u"a") + char16_t{0xD800} + u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ToBytes(CP_UTF8, u"\U0001F600"), "\xF0\x9F\x98\x80");
  BOOL used_default;
  const char16_t text[] = u"a";
  // Passing the flag pointer at all is the error with CP_UTF8, so the variable needs no start
  // value.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, &used_default), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, MinusOneLengthWritesTheTerminatingZero) {
  char out[8];
  // Without the filler a missing terminator could go unnoticed; with it, the string below ends
  // after two bytes only if the zero was written.
  std::memset(out, 'x', sizeof(out));
  const char16_t text[] = u"\u4E8C";
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof(out), nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out), "\xB6\xFE");
}

TEST(CodePageHelpers, ConvertBetweenAnsiAndUtf8) {
  EXPECT_EQ(platform::AnsiToUtf8(kGbk), kUtf8);
  EXPECT_EQ(platform::Utf8ToAnsi(kUtf8), kGbk);
  // The accented letter exists in GBK as A8 A6. The Thai letter (3 bytes) and the emoji (4 bytes)
  // do not, and each becomes one "?", not one per byte.
  EXPECT_EQ(platform::Utf8ToAnsi("caf\xC3\xA9 \xE0\xB8\x81 \xF0\x9F\x98\x80"), "caf\xA8\xA6 ? ?");
  EXPECT_EQ(platform::AnsiToUtf8("plain ascii"), "plain ascii");
  EXPECT_EQ(platform::AnsiToUtf16(kGbk), kUtf16);
  EXPECT_EQ(platform::Utf16ToAnsi(kUtf16), kGbk);
}

TEST(CodePageHelpers, ExactConversionsRefuseWhatCannotRoundTrip) {
  EXPECT_EQ(platform::Utf8ToAnsiExact(kUtf8), kGbk);
  // This is valid UTF-8 without a GBK counterpart, while the next input is not UTF-8 at all. The
  // exact form answers both with no value instead of a "?".
  EXPECT_EQ(platform::Utf8ToAnsiExact("\xE0\xB8\x81"), std::nullopt);
  EXPECT_EQ(platform::Utf8ToAnsiExact("bad\xFF"), std::nullopt);
  EXPECT_EQ(platform::AnsiToUtf8Exact(kGbk), kUtf8);
  // The input ends in a lead byte without its second half.
  EXPECT_EQ(platform::AnsiToUtf8Exact("a\x81"), std::nullopt);
}

}  // namespace
