/*
 * Attaches listeners to hub events and keeps what is needed to detach them later.
 */
#include "game/clicker/HubSubscriptions.h"

#include "game/core/GameEvents.h"

namespace longhaul::clicker {

void HubSubscriptions::Add(core::GameEvents& hub, engine::Event<> core::GameEvents::*event,
                           std::function<void()> listener) {
  const auto handle = (hub.*event).AddListener(std::move(listener));
  entries_.push_back({&hub, hub.aliveToken(), event, handle});
}

void HubSubscriptions::Clear() {
  for (const Entry& e : entries_)
    if (!e.hubAlive.expired()) (e.hub->*(e.event)).RemoveListener(e.handle);
  // Emptying the list makes a second Clear harmless, as when the destructor follows an explicit
  // call.
  entries_.clear();
}

}  // namespace longhaul::clicker
