// The IUnknown half that every COM object of the layer shares: a reference count that deletes the
// object at its last Release, and QueryInterface for IUnknown and the interfaces it lists.
#pragma once

#include "platform/win32/ole.h"

namespace platform {

template <typename Interface, const IID&... kInterfaces>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && !((riid == kInterfaces) || ...)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  ULONG references_ = 1;
};

}  // namespace platform
