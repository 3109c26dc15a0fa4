// The flat GDI+ calls of the Win32-style API: start-up, images from streams with their frames,
// ARGB bitmaps, graphics on images and device contexts, pens, solid brushes, fonts, font families
// and string formats. Implemented by platform/gdiplus over Cairo (premultiplied ARGB32 surfaces)
// and Pango.
//
// Handles are opaque values resolved through tables; a deleted or disposed object's handle gives
// InvalidParameter. The handle types are empty structs that cannot be created, copied or
// destroyed; they exist so that a GpBitmap* converts to a GpImage* and a GpSolidFill* to a
// GpBrush* without a cast, as the flat API's callers expect (the value does not change).
#pragma once

#include "platform/win32/types.h"

typedef uint32_t UINT32;

// ---- Status and basic types -------------------------------------------------------------------

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};
typedef Status GpStatus;

// 0xAARRGGBB, straight (not premultiplied) alpha.
typedef DWORD ARGB;
typedef INT PixelFormat;
typedef WORD LANGID;
typedef UINT32 GraphicsState;

#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
#define PixelFormat32bppPARGB 0x000E200B

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};
typedef Unit GpUnit;

enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum StringAlignment {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x00000001,
  StringFormatFlagsDirectionVertical = 0x00000002,
  StringFormatFlagsNoFitBlackBox = 0x00000004,
  StringFormatFlagsDisplayFormatControl = 0x00000020,
  StringFormatFlagsNoFontFallback = 0x00000400,
  StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000,
};

struct RectF {
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

struct GdiplusStartupInput {
  UINT32 GdiplusVersion;  // 1
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

// The frame dimensions of images: {6AEDBD6D-3FB5-418A-83A6-7F45229DC872} (time, the frames of an
// animation) and {7462DC86-6180-4C7E-8E3F-EE7333A7A483} (page).
extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;

// ---- Handle types -----------------------------------------------------------------------------

#define KESTRUNE_GDIPLUS_HANDLE(name) \
  name() = delete;                    \
  name(const name&) = delete;         \
  ~name() = delete
struct GpImage {
  KESTRUNE_GDIPLUS_HANDLE(GpImage);
};
struct GpBitmap : GpImage {
  KESTRUNE_GDIPLUS_HANDLE(GpBitmap);
};
struct GpGraphics {
  KESTRUNE_GDIPLUS_HANDLE(GpGraphics);
};
struct GpPen {
  KESTRUNE_GDIPLUS_HANDLE(GpPen);
};
struct GpBrush {
  KESTRUNE_GDIPLUS_HANDLE(GpBrush);
};
struct GpSolidFill : GpBrush {
  KESTRUNE_GDIPLUS_HANDLE(GpSolidFill);
};
struct GpFont {
  KESTRUNE_GDIPLUS_HANDLE(GpFont);
};
struct GpFontFamily {
  KESTRUNE_GDIPLUS_HANDLE(GpFontFamily);
};
struct GpFontCollection {
  KESTRUNE_GDIPLUS_HANDLE(GpFontCollection);
};
struct GpStringFormat {
  KESTRUNE_GDIPLUS_HANDLE(GpStringFormat);
};
#undef KESTRUNE_GDIPLUS_HANDLE

struct IStream;

// ---- Start-up ---------------------------------------------------------------------------------

// Version 1 only. Every call gives its own token; the library is started while any token is
// outstanding. Creating or loading anything before start-up gives GdiplusNotInitialized.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

// ---- Images -----------------------------------------------------------------------------------

// Reads the stream from its current position to its end and decodes PNG, JPEG, GIF (every frame
// along the time dimension), BMP or icon. The image keeps its own pixels; the stream can be
// released at once. Frame 0 is active.
Status WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
// Frames of an image along the time dimension (the page dimension is accepted as a synonym).
Status WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimension, UINT* count);
Status WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, UINT index);
// PixelFormat32bppARGB (straight), 32bppPARGB (premultiplied) or 32bppRGB (opaque). scan0 NULL:
// fully transparent; otherwise the rows are copied (stride may be negative for bottom-up rows).
Status WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                        BYTE* scan0, GpBitmap** bitmap);
Status WINAPI GdipDisposeImage(GpImage* image);
Status WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
Status WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
Status WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
// The pixel at (x, y) of the active frame as straight ARGB.
Status WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);

// ---- Graphics ---------------------------------------------------------------------------------

// Draws into the image's active frame.
Status WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// Draws into whatever the DC draws into: its selected bitmap, or its window.
Status WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
Status WINAPI GdipDeleteGraphics(GpGraphics* graphics);
// Replaces every pixel in reach of the graphics with the colour.
Status WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);

// Images are drawn with bilinear filtering, each axis scaled on its own, edges not darkened.
Status WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
Status WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
Status WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                REAL height);
Status WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                 INT height);
// The source rectangle at its natural size with its top-left corner at (x, y); UnitPixel only.
Status WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                     REAL src_x, REAL src_y, REAL src_width, REAL src_height,
                                     GpUnit src_unit);
Status WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT src_x,
                                      INT src_y, INT src_width, INT src_height, GpUnit src_unit);

// Lines and outlines are drawn without anti-aliasing with pixel centres on whole coordinates, as
// GDI+ does by default: a one-unit pen at x covers the pixel column x.
Status WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
Status WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
Status WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                REAL height);
Status WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                 INT height);
Status WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height);
Status WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                 INT height);

// ---- Pens and brushes -------------------------------------------------------------------------

Status WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
Status WINAPI GdipDeletePen(GpPen* pen);
Status WINAPI GdipGetPenColor(GpPen* pen, ARGB* color);
Status WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
Status WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
Status WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
Status WINAPI GdipDeleteBrush(GpBrush* brush);

// ---- Fonts and text ---------------------------------------------------------------------------

// Looks the name up among the installed font families (fontconfig; any of a family's names, case
// and blanks ignored). collection must be NULL. FontFamilyNotFound and a NULL family otherwise.
Status WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                           GpFontFamily** family);
Status WINAPI GdipDeleteFontFamily(GpFontFamily* family);
Status WINAPI GdipGetFamilyName(GpFontFamily* family, WCHAR name[32], LANGID language);
// The font keeps its own copy of the family. emSize > 0; UnitDisplay is refused.
Status WINAPI GdipCreateFont(GpFontFamily* family, REAL em_size, INT style, Unit unit,
                             GpFont** font);
// From the DC's selected font (LOGFONTA): em size |lfHeight| in UnitPixel, bold from weight 600,
// italic, underline and strikeout; a face that is not installed gives the face fontconfig uses
// in its place, as text drawn through the DC would show.
Status WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font);
Status WINAPI GdipDeleteFont(GpFont* font);
Status WINAPI GdipGetFontStyle(GpFont* font, INT* style);
Status WINAPI GdipGetFontSize(GpFont* font, REAL* size);
Status WINAPI GdipGetFontUnit(GpFont* font, Unit* unit);
// The line spacing of the font in pixels (graphics may be NULL; every graphics measures in
// pixels at 96 dots per inch).
Status WINAPI GdipGetFontHeight(GpFont* font, GpGraphics* graphics, REAL* height);

Status WINAPI GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format);
Status WINAPI GdipDeleteStringFormat(GpStringFormat* format);
Status WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
Status WINAPI GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align);
Status WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
Status WINAPI GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align);
Status WINAPI GdipGetStringFormatFlags(GpStringFormat* format, INT* flags);

// UTF-16 text (length -1: NUL-terminated) in the layout rectangle: aligned by the format (NULL:
// near, near, wrapping), wrapped at words unless StringFormatFlagsNoWrap, cut at the rectangle
// unless StringFormatFlagsNoClip. A rectangle of zero width or height does not bound that axis.
Status WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length,
                             const GpFont* font, const RectF* layout, const GpStringFormat* format,
                             const GpBrush* brush);
