#pragma once

#include <coroutine>
#include <exception>
#include <cstdint>
#include <functional>
#include <utility>

namespace Platform {

// What a suspended sequence waits for.
struct SequenceWait {
  enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame, Condition };
  Kind kind = Kind::None;
  double until = 0;          // game or real time at which to resume
  std::int64_t frame = 0;    // frame in which the wait was made
  std::function<bool()> condition;
};

// A timed sequence: a coroutine owned by a component and resumed by the
// engine. Write it as a member returning Sequence and co_await one of the
// waits below.
class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Sequence() = default;
  explicit Sequence(std::coroutine_handle<promise_type> handle) : handle(handle) {}
  Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // The engine takes the coroutine over.
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

 private:
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  std::coroutine_handle<promise_type> handle;
};

// Awaitables. The engine reads the wait from the promise after each resume.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Seconds of game time: stands still while the time scale is 0.
struct WaitSeconds : WaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

// Seconds of real time: goes on whatever the time scale.
struct WaitRealSeconds : WaitBase {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

// Resumes in the next frame's sequence step.
struct NextFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

// Resumes at the end of the present frame, after every per-frame step.
struct EndOfFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

// Resumes in the first sequence step in which the condition holds.
struct WaitUntil : WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
};

struct SequenceHandle {
  std::uint64_t id = 0;
  bool IsNull() const { return id == 0; }
  bool operator==(const SequenceHandle&) const = default;
};

}  // namespace Platform
