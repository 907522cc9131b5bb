#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace sw {

struct Clock;

// Delayed calls by name and timed sequences of one scene, resumed between frames.
class Scheduler {
public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Schedules a registered operation of the component; false if its type has none of that name.
  bool invoke(Component& target, std::string_view method, double due);
  bool isInvoking(const Component& target, std::string_view method) const;
  void cancelInvoke(const Component& target, std::string_view method);

  // Runs the sequence up to its first wait, then keeps it until it ends or its owner goes.
  void start(Component& owner, Sequence sequence, const Clock& clock);
  void stopSequences(const Component& owner);
  void clear();

  // Fires the calls and resumes the sequences that fell due, in the order they were scheduled.
  void runDue(const Clock& clock);
  std::size_t runningSequences() const { return sequences_.size(); }

private:
  struct DelayedCall {
    Ref<Component> target;
    const Component* identity;
    std::string method;
    const std::function<void(Component&)>* call;
    double due;
    std::uint64_t order;
  };
  struct Running {
    Ref<Component> owner;
    const Component* identity;
    Sequence::Handle handle;
    Wait::Kind kind;
    double until;
    std::uint64_t frameStarted;
    bool cancelled = false;
  };
  void park(Running& r, const Clock& clock);

  std::vector<DelayedCall> calls_;
  std::vector<Running> sequences_;
  std::uint64_t nextOrder_ = 0;
  Sequence::Handle resuming_{};  // a sequence cannot be destroyed from inside its own run
};

}  // namespace sw
