/*
 * Keeps delayed method calls and suspended coroutine sequences for components, and runs the ones
 * that are due on each runDue(). A sequence runs at once in start() up to its first wait; park()
 * then records when it may go on. The scheduler owns the coroutine handles and destroys each one
 * when it finishes, is stopped or loses its owner. Stopped entries keep their place with an empty
 * handle until runDue() sweeps them out.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/time.h"

namespace sw {

Scheduler::~Scheduler() { clear(); }

// Returns false when the target's type has no such method. due is a point on the game clock, not a
// delay.
bool Scheduler::invoke(Component& target, std::string_view method, double due) {
  const auto* call = target.type().findMethod(method);
  if (!call) return false;
  calls_.push_back({Ref<Component>(&target), &target, std::string(method), call, due, nextOrder_++});
  return true;
}

bool Scheduler::isInvoking(const Component& target, std::string_view method) const {
  // identity is only compared, never followed; the check of target leaves out calls whose
  // component is gone.
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const DelayedCall& c) { return c.identity == &target && c.method == method && c.target; });
}

void Scheduler::cancelInvoke(const Component& target, std::string_view method) {
  std::erase_if(calls_, [&](const DelayedCall& c) { return c.identity == &target && c.method == method; });
}

// Reads the wait the sequence left in its promise when it suspended: 1.5 game seconds at time 10
// gives 11.5.
void Scheduler::park(Running& r, const Clock& clock) {
  const Wait& w = r.handle.promise().wait;
  r.kind = w.kind;
  r.frameStarted = clock.frameCount;
  switch (w.kind) {
    case Wait::Kind::GameSeconds: r.until = clock.time + w.seconds; break;
    case Wait::Kind::RealSeconds: r.until = clock.realtime + w.seconds; break;
    case Wait::Kind::NextFrame: r.until = 0; break;
  }
}

void Scheduler::start(Component& owner, Sequence sequence, const Clock& clock) {
  Running r{Ref<Component>(&owner), &owner, sequence.release(), Wait::Kind::NextFrame, 0, 0};
  if (!r.handle) return;
  // A running sequence may start another, so the outer handle is saved and put back.
  Sequence::Handle outer = std::exchange(resuming_, r.handle);
  r.handle.resume();
  resuming_ = outer;
  if (r.handle.done()) {
    r.handle.destroy();
    return;
  }
  park(r, clock);
  sequences_.push_back(r);
}

void Scheduler::stopSequences(const Component& owner) {
  for (auto& r : sequences_) {
    if (r.identity != &owner || !r.handle) continue;
    if (r.handle == resuming_) {
      // A coroutine cannot be destroyed while it is running, so it is only marked here and
      // runDue() destroys it once it suspends.
      r.cancelled = true;
    } else {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void Scheduler::clear() {
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
  sequences_.clear();
  calls_.clear();
}

void Scheduler::runDue(const Clock& clock) {
  // Calls scheduled while firing wait for a later frame even when already due.
  std::vector<DelayedCall> due;
  std::uint64_t limit = nextOrder_;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->order < limit && clock.time >= it->due) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    // Earliest due time first; calls due at the same time fire in the order they were asked for.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& c : due)
    if (Component* target = c.target.get(); target && !target->gameObject().destroyed()) (*c.call)(*target);

  std::size_t count = sequences_.size();  // sequences started now run from the next frame
  for (std::size_t i = 0; i < count; ++i) {
    Running& r = sequences_[i];
    if (!r.handle) continue;
    Component* owner = r.owner.get();
    if (!owner || owner->gameObject().destroyed() || !owner->gameObject().activeInHierarchy()) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    bool ready = false;
    switch (r.kind) {
      case Wait::Kind::GameSeconds: ready = clock.time >= r.until; break;
      case Wait::Kind::RealSeconds: ready = clock.realtime >= r.until; break;
      // A sequence parked in frame 10 is not ready while the count is 10 and goes on in frame 11.
      case Wait::Kind::NextFrame: ready = clock.frameCount > r.frameStarted; break;
    }
    if (!ready) continue;
    Sequence::Handle h = r.handle;
    resuming_ = h;
    h.resume();
    resuming_ = {};
    // The vector may have grown while the sequence ran; index again.
    Running& after = sequences_[i];
    if (h.done() || after.cancelled) {
      h.destroy();
      after.handle = {};
    } else {
      park(after, clock);
    }
  }
  // Swept only after the loop, since erasing earlier would shift the indexes it uses.
  std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
}

}  // namespace sw
