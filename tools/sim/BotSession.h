#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::sim {

// What the scripted players share: the host they give input through, and the addresses they
// read the scene by. A prestige or a leap loads the scene again, and everything a bot found in
// the old scene goes with it; the generation tells the bots to look again.
class BotSession {
 public:
  explicit BotSession(host::GameHost& host);

  host::GameHost& host() { return host_; }
  // Counts the scenes seen so far; moves on when the scene has been loaded again.
  std::uint64_t generation() const { return generation_; }
  // Notices a new scene. Runs once before the bots each frame.
  void Refresh();

  // The object an address names (as tests and the console address them), or null.
  engine::GameObject* Find(std::string_view address) const;
  template <class T>
  T* Find(std::string_view address) const {
    engine::GameObject* object = Find(address);
    return object ? object->GetComponent<T>() : nullptr;
  }

 private:
  void Watch();

  host::GameHost& host_;
  std::uint64_t generation_ = 0;
  // Expires with the scene it was taken from.
  std::weak_ptr<void> sceneAlive_;
};

}  // namespace longhaul::sim
