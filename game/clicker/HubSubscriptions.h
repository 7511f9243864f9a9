#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace longhaul::core {
class GameEvents;
}

namespace longhaul::clicker {

// The listeners a component attached to the event hub, detached again when the component goes,
// so a hub that outlives it never calls into a destroyed component. A hub destroyed first takes
// its listeners with it and is not touched.
class HubSubscriptions {
 public:
  HubSubscriptions() = default;
  HubSubscriptions(const HubSubscriptions&) = delete;
  HubSubscriptions& operator=(const HubSubscriptions&) = delete;
  ~HubSubscriptions() { Clear(); }

  void Add(core::GameEvents& hub, engine::Event<> core::GameEvents::*event, std::function<void()> listener);
  void Clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    core::GameEvents* hub;
    std::weak_ptr<void> hubAlive;
    engine::Event<> core::GameEvents::*event;
    engine::Event<>::Handle handle;
  };
  std::vector<Entry> entries_;
};

}  // namespace longhaul::clicker
