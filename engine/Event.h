#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace longhaul::engine {

// A multicast notification: listeners run in the order they were attached. Attaching returns a
// handle so a listener can be detached again without comparing std::function objects.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Handle = std::size_t;

  Handle AddListener(Listener listener) {
    listeners_.push_back({next_, std::move(listener)});
    return next_++;
  }

  void RemoveListener(Handle handle) {
    std::erase_if(listeners_, [handle](const Entry& e) { return e.handle == handle; });
  }

  bool HasListeners() const { return !listeners_.empty(); }
  std::size_t ListenerCount() const { return listeners_.size(); }

  // A listener may attach or detach others while it runs; iterate over a snapshot so that
  // neither invalidates the loop.
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) entry.listener(args...);
  }

 private:
  struct Entry {
    Handle handle;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  Handle next_ = 1;
};

}  // namespace longhaul::engine
