#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The C++ library of Debian's emscripten has coroutines under their draft name only.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
}  // namespace std
#endif
#include <exception>
#include <utility>

namespace sw {

// What a timed sequence waits for before it goes on.
struct Wait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds } kind = Kind::NextFrame;
  double seconds = 0;
};

// A timed sequence: a coroutine that awaits WaitSeconds, WaitRealSeconds or NextFrame.
// The scheduler of the owner's scene resumes it between frames.
class Sequence {
public:
  struct promise_type {
    Wait wait;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: stops at time scale 0.
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {{Wait::Kind::GameSeconds, seconds}}; }
// Real time: goes on at time scale 0.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) { return {{Wait::Kind::RealSeconds, seconds}}; }
inline detail::WaitAwaiter NextFrame() { return {{Wait::Kind::NextFrame, 0}}; }

}  // namespace sw
