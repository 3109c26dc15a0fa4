// The annotation service (IAccPropServices) over the layer's table of annotations, and
// CoCreateInstance, which makes it.
#include <new>
#include <string>

#include "platform/ole/com_object.h"
#include "platform/user/accessible_annotations.h"
#include "platform/win32/oleacc.h"

// Keeps accessibility annotations as optional fields in per-window records that live outside the
// service object. A call by window goes through Target to find the record, then the property id
// picks the field to set or reset. The object adds no state beyond its reference count, so
// releasing it removes no annotation. Clients get the service from CoCreateInstance.
const MSAAPROPID PROPID_ACC_NAME = {
    0x608D3DF8, 0x8128, 0x4AA7, {0xA4, 0x28, 0xF5, 0x5E, 0x49, 0x26, 0x72, 0x91}};
const MSAAPROPID PROPID_ACC_DESCRIPTION = {
    0x4D48DFE4, 0xBD3F, 0x491F, {0xA6, 0x48, 0x49, 0x2D, 0x6F, 0x20, 0xC5, 0x88}};
const MSAAPROPID PROPID_ACC_ROLE = {
    0xCB905FF2, 0x7BD1, 0x4C05, {0xB3, 0xC8, 0xE6, 0xC2, 0x41, 0x36, 0x4D, 0x70}};
const MSAAPROPID PROPID_LAYER_IMAGESIZE = {
    0x5B0E2C74, 0x9D3A, 0x4E61, {0x8F, 0x27, 0x6C, 0x1D, 0x4B, 0x9A, 0x03, 0xE5}};
const CLSID CLSID_AccPropServices = {
    0xB5F8350B, 0x0548, 0x48B1, {0xA6, 0xEE, 0x88, 0xBD, 0x00, 0xB4, 0xA5, 0xE7}};
const IID IID_IAccPropServices = {
    0x6E26E776, 0x04F0, 0x495D, {0x80, 0xE4, 0x33, 0x30, 0x35, 0x2E, 0x31, 0x69}};

namespace {

using platform::Annotations;

// Annotations of anything but a live window's own client object are not kept.
Annotations* Target(HWND hwnd, DWORD id_object, DWORD id_child) {
  // OBJID_CLIENT is a negative LONG but the id arrives as an unsigned DWORD, so it is cast back
  // first: 0xFFFFFFFC compares as -4.
  if (static_cast<LONG>(id_object) != OBJID_CLIENT || id_child != CHILDID_SELF) return nullptr;
  return platform::AnnotationsFor(hwnd);
}

class AccPropServices final : public platform::ComObject<IAccPropServices, IID_IAccPropServices> {
 public:
  HRESULT SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
  HRESULT SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                        AnnoScope) override {
    return E_NOTIMPL;
  }
  HRESULT ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
  HRESULT SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                            AnnoScope) override {
    return E_NOTIMPL;
  }

  HRESULT SetHwndProp(HWND hwnd, DWORD id_object, DWORD id_child, MSAAPROPID prop,
                      VARIANT value) override {
    Annotations* annotations = Target(hwnd, id_object, id_child);
    // The type tag is checked before lVal is read, since that union member holds a value only for
    // VT_I4.
    if (annotations == nullptr || value.vt != VT_I4) return E_INVALIDARG;
    if (prop == PROPID_ACC_ROLE) {
      annotations->role = value.lVal;
    } else if (prop == PROPID_LAYER_IMAGESIZE) {
      auto packed = static_cast<DWORD>(value.lVal);
      // The size travels as two unsigned 16-bit halves, width in the low one: 0x00200010 becomes
      // 16 wide and 32 high.
      annotations->image_size = SIZE{LOWORD(packed), HIWORD(packed)};
    } else {
      return E_INVALIDARG;
    }
    return S_OK;
  }

  HRESULT SetHwndPropStr(HWND hwnd, DWORD id_object, DWORD id_child, MSAAPROPID prop,
                         LPCWSTR text) override {
    Annotations* annotations = Target(hwnd, id_object, id_child);
    if (annotations == nullptr || text == nullptr) return E_INVALIDARG;
    if (prop == PROPID_ACC_NAME) {
      // The text is copied, so the caller's buffer may go after the call. An empty string still
      // counts as a name that is set; only ClearHwndProps takes it away.
      annotations->name = std::u16string(text);
    } else if (prop == PROPID_ACC_DESCRIPTION) {
      annotations->description = std::u16string(text);
    } else {
      return E_INVALIDARG;
    }
    return S_OK;
  }

  HRESULT ClearHwndProps(HWND hwnd, DWORD id_object, DWORD id_child, const MSAAPROPID* props,
                         int count) override {
    Annotations* annotations = Target(hwnd, id_object, id_child);
    // A null list is accepted with a count of zero and clears nothing. Unlike the setters, the
    // loop skips ids it does not know and still reports success.
    if (annotations == nullptr || (props == nullptr && count > 0)) return E_INVALIDARG;
    for (int i = 0; i < count; ++i) {
      if (props[i] == PROPID_ACC_NAME) annotations->name.reset();
      if (props[i] == PROPID_ACC_DESCRIPTION) annotations->description.reset();
      if (props[i] == PROPID_ACC_ROLE) annotations->role.reset();
      if (props[i] == PROPID_LAYER_IMAGESIZE) annotations->image_size.reset();
    }
    return S_OK;
  }

 private:
  ~AccPropServices() override = default;
};

}  // namespace

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN outer, DWORD, REFIID riid,
                                LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (rclsid != CLSID_AccPropServices) return REGDB_E_CLASSNOTREG;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* services = new (std::nothrow) AccPropServices;
  if (services == nullptr) return E_OUTOFMEMORY;
  // The new object already holds one reference. A successful QueryInterface adds the caller's, and
  // Release drops the first, leaving one. If the interface is refused, that Release deletes the
  // object and *object stays null.
  HRESULT result = services->QueryInterface(riid, object);
  services->Release();
  return result;
}
