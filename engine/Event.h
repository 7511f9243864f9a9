#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
    Writable().push_back({next_, std::move(listener)});
    return next_++;
  }

  void RemoveListener(Handle handle) {
    if (!listeners_) return;
    std::erase_if(Writable(), [handle](const Entry& e) { return e.handle == handle; });
  }

  bool HasListeners() const { return listeners_ && !listeners_->empty(); }
  std::size_t ListenerCount() const { return listeners_ ? listeners_->size() : 0; }

  // A listener may attach or detach others while it runs: the loop holds on to the list it
  // began with, and a change made meanwhile goes to a copy (so a button pressed many times a
  // second copies nothing while its listeners stay as they are).
  void Invoke(Args... args) const {
    if (!HasListeners()) return;
    const std::shared_ptr<const std::vector<Entry>> running = listeners_;
    for (const auto& entry : *running) entry.listener(args...);
  }

 private:
  struct Entry {
    Handle handle;
    Listener listener;
  };
  // The list to change: a fresh copy while an Invoke (or a copied Event) shares it.
  std::vector<Entry>& Writable() {
    if (!listeners_) listeners_ = std::make_shared<std::vector<Entry>>();
    else if (listeners_.use_count() > 1) listeners_ = std::make_shared<std::vector<Entry>>(*listeners_);
    return *listeners_;
  }

  std::shared_ptr<std::vector<Entry>> listeners_;
  Handle next_ = 1;
};

}  // namespace longhaul::engine
