// Accessibility of the Win32-style API: object roles, and dynamic annotation, through which a
// window of a custom class tells assistive technology its name, description or role without an
// accessible object of its own. The layer builds the accessible object of every window itself
// and takes these annotations over what it would say by default.
#pragma once

#include "platform/win32/ole.h"
#include "platform/win32/user.h"

// Object roles (the ones the layer reports).
#define ROLE_SYSTEM_WINDOW 0x09
#define ROLE_SYSTEM_CLIENT 0x0A
#define ROLE_SYSTEM_DIALOG 0x12
#define ROLE_SYSTEM_GRAPHIC 0x28
#define ROLE_SYSTEM_STATICTEXT 0x29
#define ROLE_SYSTEM_TEXT 0x2A
#define ROLE_SYSTEM_PUSHBUTTON 0x2B

typedef unsigned short VARTYPE;
enum VARENUM { VT_EMPTY = 0, VT_I4 = 3 };

// A variant as the annotation calls take it; only the integer member is read.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    void* byref;
  };
};

typedef GUID MSAAPROPID;
extern const MSAAPROPID PROPID_ACC_NAME;         // {608D3DF8-8128-4AA7-A428-F55E49267291}
extern const MSAAPROPID PROPID_ACC_DESCRIPTION;  // {4D48DFE4-BD3F-491F-A648-492D6F20C588}
extern const MSAAPROPID PROPID_ACC_ROLE;         // {CB905FF2-7BD1-4C05-B3C8-E6C241364D70}
// This layer's own property, which Windows lacks: the size in pixels of the picture an image
// shows from its client area's top-left corner, as VT_I4 MAKELONG(width, height). The desktop's
// assistive technology asks an image for its size and place.
extern const MSAAPROPID PROPID_LAYER_IMAGESIZE;  // {5B0E2C74-9D3A-4E61-8F27-6C1D4B9A03E5}

extern const CLSID CLSID_AccPropServices;  // {B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}
extern const IID IID_IAccPropServices;     // {6E26E776-04F0-495D-80E4-3330352E3169}

struct IAccPropServer;
enum AnnoScope { ANNO_THIS = 0, ANNO_CONTAINER = 1 };

// The annotation service, made with CoCreateInstance(CLSID_AccPropServices). Only annotations of
// a window's client object (OBJID_CLIENT, CHILDID_SELF) with a value are kept: the name and the
// description as text, the role and the image size as VT_I4. The calls by identity string and
// callback servers answer E_NOTIMPL; the menu and identity-string calls that follow in the
// interface are absent.
struct IAccPropServices : IUnknown {
  virtual HRESULT SetPropValue(const BYTE* id_string, DWORD id_length, MSAAPROPID prop,
                               VARIANT value) = 0;
  virtual HRESULT SetPropServer(const BYTE* id_string, DWORD id_length, const MSAAPROPID* props,
                                int count, IAccPropServer* server, AnnoScope scope) = 0;
  virtual HRESULT ClearProps(const BYTE* id_string, DWORD id_length, const MSAAPROPID* props,
                             int count) = 0;
  virtual HRESULT SetHwndProp(HWND hwnd, DWORD id_object, DWORD id_child, MSAAPROPID prop,
                              VARIANT value) = 0;
  virtual HRESULT SetHwndPropStr(HWND hwnd, DWORD id_object, DWORD id_child, MSAAPROPID prop,
                                 LPCWSTR text) = 0;
  virtual HRESULT SetHwndPropServer(HWND hwnd, DWORD id_object, DWORD id_child,
                                    const MSAAPROPID* props, int count, IAccPropServer* server,
                                    AnnoScope scope) = 0;
  virtual HRESULT ClearHwndProps(HWND hwnd, DWORD id_object, DWORD id_child,
                                 const MSAAPROPID* props, int count) = 0;

 protected:
  ~IAccPropServices() = default;
};
