// Owners for what C libraries and COM-style interfaces hand out, so that no place writes its own
// deleter: Owned<T, Free> frees with the library's own function (fclose, g_free,
// g_object_unref, iconv_close, ...), and ComRef<T> gives back a reference with Release().
#pragma once

#include <memory>

namespace base {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};

// A call that failed with a null pointer leaves the owner empty.
template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

struct CallRelease {
  template <typename T>
  void operator()(T* object) const {
    object->Release();
  }
};

// One reference to an object with AddRef/Release, given back when the owner goes.
template <typename T>
using ComRef = std::unique_ptr<T, CallRelease>;

}  // namespace base
