/*
 * Resolves the bots' addresses to live scene objects and passes their clicks, toggles, slider
 * moves and pointer presses to the host. Controls and paths are remembered between frames under a
 * generation number, which Refresh advances once the token taken from the scene has expired.
 * Refresh therefore has to run before the bots use their references. A host error during input
 * comes back as false or as no pointer, so a bot can simply try again on a later frame.
 */
#include "tools/sim/BotSession.h"

#include "engine/Addressing.h"
#include "engine/Button.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/Scene.h"
#include "host/GameHost.h"

namespace longhaul::sim {

BotSession::BotSession(host::GameHost& host) : host_(host) { Watch(); }

void BotSession::Watch() {
  // With no scene, or no component in it, the token stays empty. An empty token counts as expired,
  // so the next Refresh advances the generation and tries again.
  sceneAlive_.reset();
  engine::Scene* scene = host_.scene();
  if (!scene) return;
  for (engine::GameObject* object : scene->CachedOrder())
    if (!object->components().empty()) {
      sceneAlive_ = object->components().front()->aliveToken();
      return;
    }
}

void BotSession::Refresh() {
  if (!sceneAlive_.expired()) return;
  ++generation_;
  paths_.clear();
  Watch();
}

template <class T>
T* BotSession::Control(ControlRef<T>& ref) {
  // A new reference carries the largest 64-bit value as its generation, so its first use does a
  // lookup. A failed lookup leaves alive_ empty and is repeated on the next call.
  if (ref.generation_ != generation_ || ref.alive_.expired()) {
    ref.generation_ = generation_;
    ref.object_ = Find(ref.address_);
    if (ref.object_ && !ref.object_->components().empty()) {
      ref.alive_ = ref.object_->components().front()->aliveToken();
    } else {
      ref.object_ = nullptr;
      ref.alive_.reset();
    }
  }
  return ref.object_ ? ref.object_->template GetComponent<T>() : nullptr;
}

const std::string& BotSession::PathOf(std::string_view address) {
  auto it = paths_.find(address);
  if (it == paths_.end()) {
    engine::GameObject* object = Find(address);
    // A miss is stored as an empty path, so the address is not resolved again until Refresh clears
    // the map.
    it = paths_.emplace(std::string(address), object ? object->Path() : std::string()).first;
  }
  return it->second;
}

template <class Input>
bool BotSession::Give(std::string_view address, Input&& input) {
  const std::string path = address.find('/') == std::string_view::npos ? PathOf(address) : std::string(address);
  if (path.empty()) return false;
  try {
    input(path);
    return true;
  } catch (const engine::AddressError&) {
  } catch (const host::HostError&) {
  }
  // The object has gone (or moved): look again next time.
  paths_.erase(std::string(address));
  return false;
}

template <class T, class Input>
bool GiveTo(T* control, Input&& input) {
  if (!control) return false;
  try {
    input(*control);
    return true;
  } catch (const host::HostError&) {
    return false;
  }
}

bool BotSession::Click(ButtonRef& button) {
  return GiveTo(Control(button), [&](engine::Button& b) { host_.Click(b); });
}

bool BotSession::Click(engine::GameObject& object) {
  return GiveTo(object.GetComponent<engine::Button>(), [&](engine::Button& b) { host_.Click(b); });
}

bool BotSession::Toggle(ToggleRef& toggle, bool value) {
  return GiveTo(Control(toggle), [&](engine::Toggle& t) { host_.Toggle(t, value); });
}

bool BotSession::Slider(SliderRef& slider, float value) {
  return GiveTo(Control(slider), [&](engine::Slider& s) { host_.Slider(s, value); });
}

std::optional<int> BotSession::PointerDown(std::string_view address) {
  // Stays empty when Give finds no path or the host throws, because the assignment is then never
  // reached.
  std::optional<int> pointer;
  Give(address, [&](const std::string& path) { pointer = host_.PointerDown(path); });
  return pointer;
}

void BotSession::PointerUp(int pointer) {
  try {
    host_.PointerUp("", pointer);
  } catch (const host::HostError&) {
    // That pointer is not down any more.
  }
}

engine::GameObject* BotSession::Find(std::string_view address) const {
  engine::Scene* scene = host_.scene();
  if (!scene) return nullptr;
  try {
    return &engine::Resolve(*scene, address);
  } catch (const engine::AddressError&) {
    return nullptr;
  }
}

}  // namespace longhaul::sim
