// Device contexts, DIB sections, stock objects, fonts, brushes, pens and simple drawing: the GDI
// part of the Win32-style API, implemented by platform/gdi over Cairo and Pango.
//
// Pixels: every bitmap of this layer is 32 bits per pixel, premultiplied alpha, rows top-down,
// bytes B, G, R, A in memory (a little-endian 0xAARRGGBB). A bottom-up DIB section (biHeight > 0)
// is stored top-down all the same, so CreateDIBSection hands out no bits pointer for it: see there.
#pragma once

#include "platform/win32/types.h"

// ---- Structures -------------------------------------------------------------------------------

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

#define LF_FACESIZE 32
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

// ---- Constants --------------------------------------------------------------------------------

#define BI_RGB 0
#define DIB_RGB_COLORS 0

// GetStockObject
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// GetObjectType
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Font weights and character sets
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
#define FF_SWISS 0x20

// Background modes
#define TRANSPARENT 1
#define OPAQUE 2

// Pen styles
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// Raster operations (BitBlt, PatBlt)
#define SRCCOPY 0x00CC0020
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// DrawTextA
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// DrawEdge
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_ADJUST 0x2000

// UpdateLayeredWindow
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004

// Clipping results
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2

#define CLR_INVALID 0xFFFFFFFF
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// ---- Device contexts ---------------------------------------------------------------------------

// A memory DC starts with a 1x1 stock bitmap selected; select a DIB section to draw into it.
// hdc is ignored (every DC of this layer has the same pixel format).
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// A window DC draws into the top-level window's pixel buffer at the window's origin, clipped to
// the window (GetDC: the client area; GetWindowDC: the whole window). hwnd NULL gives a screen DC
// that has nothing to draw into. ReleaseDC tells the window what was drawn, so it is presented.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Returns the object of the same kind selected before, NULL for a stale handle or when a bitmap
// is selected into a window DC or is already selected into another DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Fails (FALSE) for stale handles and for objects still selected into a DC. Stock objects are
// never deleted; deleting one succeeds and does nothing.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
// Fonts fill a LOGFONTA (size 60), bitmaps a BITMAP. Returns the bytes written; with buffer NULL,
// the size needed. 0 on failure.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// ---- Bitmaps ----------------------------------------------------------------------------------

// 32-bit BI_RGB DIB sections only (biSize >= 40, biPlanes 1, biBitCount 32, biWidth > 0,
// biHeight != 0; hSection must be NULL). The pixels start fully transparent and are kept
// premultiplied, top-down. *ppvBits (when asked for) points at them for a top-down DIB
// (biHeight < 0); for a bottom-up DIB (biHeight > 0) it is set to NULL, because the rows are not
// stored in the order such a caller would write them.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
// A top-down 32-bit bitmap, fully transparent.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// ---- Fonts, brushes, pens ---------------------------------------------------------------------

// Text is drawn with the face named by lfFaceName (ANSI), em size |lfHeight| pixels (0: 12),
// weight lfWeight (0: 400), lfItalic, lfUnderline and lfStrikeOut.
HFONT CreateFontIndirectA(const LOGFONTA* logfont);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);

// ---- Drawing state ----------------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

// ---- Drawing ----------------------------------------------------------------------------------

// Brush values 1..31 stand for system colour COLOR_* + 1, as in window classes.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
BOOL LineTo(HDC hdc, int x, int y);
// Outlined with the selected pen, filled with the selected brush; right and bottom exclusive.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// SRCCOPY only: copies pixels (alpha included) from the source DC's bitmap or window.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop);

// ---- Text -------------------------------------------------------------------------------------

// Text is ANSI (GBK). length -1 in DrawTextA: NUL-terminated.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size);

// ---- Layered windows --------------------------------------------------------------------------

// Shows the picture of a WS_EX_LAYERED window: psize pixels of hdcSrc's bitmap from pptSrc
// (ULW_ALPHA: with their per-pixel alpha, scaled by SourceConstantAlpha; ULW_OPAQUE: opaque;
// ULW_COLORKEY: pixels of colour crKey become transparent). pptDst moves the window; a psize that
// differs from the window's size resizes it. FALSE for a window that is not layered, a source
// rectangle outside the source bitmap, or missing arguments.
BOOL UpdateLayeredWindow(HWND hwnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                         POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags);
