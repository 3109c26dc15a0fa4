// OLE pictures of the Win32-style API: OleLoadPicture decodes picture bytes from a stream into an
// IPicture, which knows its size and renders itself into a device context.
#pragma once

#include "platform/win32/gdi.h"
#include "platform/win32/ole.h"

typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;

#define PICTYPE_BITMAP 1
#define PICTYPE_ICON 3
#define CTL_E_INVALIDPICTURE ((HRESULT)0x800A01E1L)

extern const IID IID_IPicture;  // {7BF80980-BF32-101A-8BBB-00AA00300CAB}

// A decoded picture. Sizes are in HIMETRIC (0.01 mm; 2540 per inch at 96 pixels per inch), as
// OLE measures pictures. Only what the layer implements is declared.
struct IPicture : IUnknown {
  virtual HRESULT get_Type(SHORT* pType) = 0;
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // Draws the source rectangle (HIMETRIC, origin at the picture's bottom-left; a negative cySrc
  // runs downward from ySrc, the usual upright call being 0, height, width, -height) into the
  // destination rectangle (logical units of hdc), blending transparent pixels over what is there.
  // A destination of another size scales with nearest-neighbour sampling. pRcWBounds is for
  // metafiles and is not used.
  virtual HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                         OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                         LPCRECT pRcWBounds) = 0;

 protected:
  ~IPicture() = default;
};
typedef IPicture* LPPICTURE;

// Reads lSize bytes of the stream (0: to its end) and decodes them: JPEG, BMP, GIF (its first
// frame), icon, cursor or PCX, recognised by their first bytes. PNG is not a picture format here.
// CTL_E_INVALIDPICTURE for bytes that do not decode, E_NOINTERFACE for an riid other than
// IID_IPicture or IID_IUnknown. fRunmode is not used.
HRESULT WINAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid,
                              LPVOID* lplpvObj);
