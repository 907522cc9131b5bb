#pragma once
#include <memory>

namespace sw {

// Shared by objects and components: a handle that reads as null once its target is destroyed,
// so a component holding a reference never touches freed memory.
class Lifetime {
public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<const char> watch() const { return token_; }
  void end() { token_.reset(); }
  bool alive() const { return token_ != nullptr; }

private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) watch_ = target->lifetime().watch();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return target_ && !watch_.expired() ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

private:
  T* target_ = nullptr;
  std::weak_ptr<const char> watch_;
};

}  // namespace sw
