// COM ownership for every folder that talks to COM: a move-only interface pointer and a scope
// that balances one initialisation of COM on the calling thread.
#pragma once

#include <windows.h>
// After windows.h: WIN32_LEAN_AND_MEAN leaves OLE out.
#include <objbase.h>
#include <ole2.h>

#include <utility>

namespace pelmora {

// Owns one counted reference to a COM object; move-only, empty when default-constructed.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* adopted) : p_(adopted) {}
  ~ComPtr() { Reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  // Takes a reference of its own to object, which the caller keeps.
  static ComPtr Share(T* object) {
    if (object) object->AddRef();
    return ComPtr(object);
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // For out-parameters: drops the current reference first.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

 private:
  T* p_ = nullptr;
};

// How a thread joins COM: plain COM, or OLE (COM with the clipboard, drag and drop and the other
// services a window thread uses).
enum class ComKind { kCom, kOle };

// Initialises COM or OLE for the calling thread for the life of the scope, and uninitialises it
// only when the initialisation took.
class ComScope {
 public:
  explicit ComScope(ComKind kind)
      : kind_(kind),
        initialised_(
            SUCCEEDED(kind == ComKind::kOle ? OleInitialize(nullptr) : CoInitialize(nullptr))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (!initialised_) return;
    if (kind_ == ComKind::kOle) {
      OleUninitialize();
    } else {
      CoUninitialize();
    }
  }

 private:
  ComKind kind_;
  bool initialised_;
};

}  // namespace pelmora
