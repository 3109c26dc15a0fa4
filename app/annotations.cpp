// What the layer cannot tell assistive technology about the frame's windows by itself, given
// through the annotation service: the name of a window without a title or of a control without a
// caption or label, and that a picture box is an image, with what it shows and its size.
#include <cstdio>
#include <string>

#include "app/frame_state.h"
#include "base/owned.h"
#include "platform/win32/kernel.h"
#include "platform/win32/oleacc.h"

namespace app {
namespace {

std::u16string Utf16(std::string_view utf8) {
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string text(static_cast<size_t>(std::max(length, 0)), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

// Runs `annotate` with the annotation service; nothing happens when it cannot be made.
template <typename Annotate>
void WithServices(Annotate annotate) {
  IAccPropServices* made = nullptr;
  if (CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                       reinterpret_cast<void**>(&made)) != S_OK) {
    return;
  }
  const base::ComRef<IAccPropServices> services(made);
  annotate(*services);
}

}  // namespace

void AnnotateName(HWND hwnd, std::string_view name_utf8) {
  if (name_utf8.empty()) return;
  WithServices([&](IAccPropServices& services) {
    services.SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                            Utf16(name_utf8).c_str());
  });
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void AnnotatePicture(HWND hwnd, std::optional<SIZE> picture, std::string_view why_none_utf8) {
  std::string description = "无图片";
  if (!picture && !why_none_utf8.empty()) description.append("：").append(why_none_utf8);
  if (picture) {
    char size[64];
    std::snprintf(size, sizeof size, "图片 %ld × %ld 像素", static_cast<long>(picture->cx),
                  static_cast<long>(picture->cy));
    description = size;
  }
  WithServices([&](IAccPropServices& services) {
    VARIANT role{};
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_GRAPHIC;
    services.SetHwndProp(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, role);
    services.SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                            Utf16(description).c_str());
    if (picture) {
      VARIANT size{};
      size.vt = VT_I4;
      size.lVal = MAKELONG(picture->cx, picture->cy);
      services.SetHwndProp(hwnd, OBJID_CLIENT, CHILDID_SELF, PROPID_LAYER_IMAGESIZE, size);
    } else {
      services.ClearHwndProps(hwnd, OBJID_CLIENT, CHILDID_SELF, &PROPID_LAYER_IMAGESIZE, 1);
    }
  });
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace app
