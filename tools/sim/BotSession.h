#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::engine {
class Button;
class Slider;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::sim {

// A control a bot works, by its address (as tests and the console address it). The session
// looks it up on first use and again only when the scene was loaded again or its object has
// gone, so a control pressed every frame costs no lookup.
template <class T>
class ControlRef {
 public:
  ControlRef(const char* address) : address_(address) {}  // NOLINT: made from its address
  const char* address() const { return address_; }

 private:
  friend class BotSession;
  const char* address_;
  engine::GameObject* object_ = nullptr;
  std::weak_ptr<void> alive_;  // of the object's first component; expires with the object
  std::uint64_t generation_ = ~std::uint64_t{0};
};
using ButtonRef = ControlRef<engine::Button>;
using ToggleRef = ControlRef<engine::Toggle>;
using SliderRef = ControlRef<engine::Slider>;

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

  // A person's input to a control, through the host. False when the address names nothing (or
  // no such control).
  bool Click(ButtonRef& button);
  bool Toggle(ToggleRef& toggle, bool value);
  bool Slider(SliderRef& slider, float value);
  // A click on an object the bot holds already.
  bool Click(engine::GameObject& object);
  // The id of the pointer that went down, or none.
  std::optional<int> PointerDown(std::string_view address);
  void PointerUp(int pointer);
  template <class T>
  T* Find(std::string_view address) const {
    engine::GameObject* object = Find(address);
    return object ? object->GetComponent<T>() : nullptr;
  }

 private:
  void Watch();
  // The slash path of what the address names; empty when it names nothing.
  const std::string& PathOf(std::string_view address);
  template <class Input>
  bool Give(std::string_view address, Input&& input);
  // The T on what the reference names, found once while it lives; null when there is none.
  template <class T>
  T* Control(ControlRef<T>& ref);

  host::GameHost& host_;
  std::uint64_t generation_ = 0;
  // Expires with the scene it was taken from.
  std::weak_ptr<void> sceneAlive_;
  std::map<std::string, std::string, std::less<>> paths_;
};

}  // namespace longhaul::sim
