// Device contexts, DIB sections, object selection, stock objects and stale handles.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_test_support.h"
#include "platform/win32/gdi.h"

namespace {

// Makes device contexts, bitmaps, brushes and fonts, then judges them by what the calls return: a
// handle or null, the object that was displaced, a byte count, or a type code. Objects pass
// through create, select, put back and delete, and the order matters, because a bitmap still
// selected into a DC refuses deletion. Deleted handles are kept and used again after new objects
// exist, to show that an old value reaches nothing. The bitmap tests take their descriptions from
// one helper with valid defaults, so a case differs from a good header only in the arguments it
// passes.
BITMAPINFO Header(LONG width, LONG height, WORD bits = 32, DWORD compression = BI_RGB) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biCompression = compression;
  return info;
}

TEST(GdiDibSection, TopDownGivesZeroedBitsAndBottomUpGivesNone) {
  // Starts as a non-null junk pointer, so the checks below can tell a pointer written by the call
  // from one left alone.
  void* bits = reinterpret_cast<void*>(1);
  // A negative height means the first row in memory is the top one. 3 x 2 pixels of 32 bits give
  // the six values read in the loop below.
  BITMAPINFO top_down = Header(3, -2);
  HBITMAP a = CreateDIBSection(nullptr, &top_down, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(bits, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<uint32_t*>(bits)[i], 0u);

  BITMAPINFO bottom_up = Header(3, 2);
  HBITMAP b = CreateDIBSection(nullptr, &bottom_up, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  // Until this call the variable held the address of the first bitmap's pixels, so null here was
  // written by the call.
  EXPECT_EQ(bits, nullptr);

  BITMAP info{};
  ASSERT_EQ(GetObjectA(b, sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  // Bytes per row: 3 pixels x 4 bytes = 12, which is already a multiple of four and needs no
  // padding.
  EXPECT_EQ(info.bmWidthBytes, 12);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
}

// Each case spoils one part of an otherwise acceptable header. The huge one would need 100000 x
// 100000 x 4 = 40,000,000,000 bytes, more than 32 bits can count.
TEST(GdiDibSection, RefusesWhatItCannotHold) {
  struct Case {
    const char* what;
    BITMAPINFO info;
  } cases[] = {
      {"24 bits", Header(4, 4, 24)}, {"bitfields", Header(4, 4, 32, 3)},
      {"zero width", Header(0, 4)},  {"negative width", Header(-4, 4)},
      {"zero height", Header(4, 0)}, {"huge", Header(100000, 100000)},
  };
  for (const Case& c : cases) {
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << c.what;
    // A refused call also has to clear the out pointer; the junk value set before it must not
    // survive.
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  BITMAPINFO small_header = Header(4, 4);
  // Smaller than sizeof(BITMAPINFOHEADER), while the other fields stay valid, so the size alone
  // causes the refusal.
  small_header.bmiHeader.biSize = 12;
  EXPECT_EQ(CreateDIBSection(nullptr, &small_header, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiSelectObject, ReturnsPreviousObjectOfSameKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A memory DC starts with a 1x1 bitmap.
  HGDIOBJ stock = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP info{};
  ASSERT_NE(GetObjectA(stock, sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);

  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  // SelectObject hands back what it displaces. The DC's first bitmap is needed again at the end of
  // the test, to free this one.
  EXPECT_EQ(SelectObject(dc, bitmap), stock);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old_font = SelectObject(dc, font);
  EXPECT_NE(old_font, nullptr);
  // Putting the old font back returns the new one, which shows that the first selection took
  // effect.
  EXPECT_EQ(SelectObject(dc, old_font), font);

  // Selected objects cannot be deleted; a bitmap sits in one DC at a time.
  EXPECT_FALSE(DeleteObject(bitmap));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // Putting the first bitmap back releases this one from the DC; only after that can the
  // DeleteObject below succeed.
  EXPECT_EQ(SelectObject(dc, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiHandles, StaleAndForeignHandlesResolveToNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(DeleteObject(brush));
  ASSERT_TRUE(DeleteDC(dc));
  // The slots are reused by new objects; the old values must not reach them.
  HDC dc2 = CreateCompatibleDC(nullptr);
  HBRUSH brush2 = CreateSolidBrush(RGB(4, 5, 6));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteDC(dc));
  // A dead DC with a live brush, then a live DC with a dead brush, so each stale side is refused
  // by itself.
  EXPECT_EQ(SelectObject(dc, brush2), nullptr);
  EXPECT_EQ(SelectObject(dc2, brush), nullptr);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  RECT r{0, 0, 1, 1};
  // The rectangle and the brush are valid, which leaves the dead DC as the only reason for the 0.
  EXPECT_EQ(FillRect(dc, &r, brush2), 0);
  // A DC tells its type, but it is deleted with DeleteDC, not DeleteObject.
  EXPECT_EQ(GetObjectType(dc2), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(dc), 0u);
  // The refusal must leave the DC alive, since DeleteDC has to succeed on it at the end.
  EXPECT_FALSE(DeleteObject(dc2));
  EXPECT_EQ(GetObjectA(brush, 0, nullptr), 0);
  // Small integers are never handles.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t{6})));
  EXPECT_TRUE(DeleteObject(brush2));
  EXPECT_TRUE(DeleteDC(dc2));
}

TEST(GdiStockObjects, DefaultGuiFontIsTwelvePixelCjkSans) {
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), font);
  // With no buffer the call returns the size needed: five LONGs (20), eight single-byte fields (8)
  // and the 32-byte face name make 60.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), 60);
  LOGFONTA logfont;
  // Filled with a pattern so that a field the call skips shows up: an unwritten lfItalic would
  // read 0xAB, not 0.
  std::memset(&logfont, 0xAB, sizeof(logfont));
  ASSERT_EQ(GetObjectA(font, 60, &logfont), 60);
  // A negative lfHeight gives the character height, the em, rather than the height of the whole
  // cell.
  EXPECT_EQ(logfont.lfHeight, -12);
  EXPECT_EQ(logfont.lfWeight, 400);
  EXPECT_EQ(logfont.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(logfont.lfItalic, 0);
  EXPECT_STREQ(logfont.lfFaceName, "WenQuanYi Micro Hei");
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObjectA(font, 60, &logfont), 60);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(GdiFonts, CreateFontIndirectKeepsTheLogfont) {
  LOGFONTA in{};
  in.lfHeight = 20;
  in.lfWeight = 700;
  in.lfItalic = 1;
  std::strcpy(in.lfFaceName, "WenQuanYi Micro Hei");
  HFONT font = CreateFontIndirectA(&in);
  ASSERT_NE(font, nullptr);
  LOGFONTA out{};
  ASSERT_EQ(GetObjectA(font, sizeof(out), &out), 60);
  // A bytewise comparison works because the 60-byte struct has no padding and both copies start
  // zeroed. The bytes after the end of the face name are compared too.
  EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
