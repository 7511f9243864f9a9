#include "tools/sim/BotSession.h"

#include "engine/Addressing.h"
#include "engine/Scene.h"
#include "host/GameHost.h"

namespace longhaul::sim {

BotSession::BotSession(host::GameHost& host) : host_(host) { Watch(); }

void BotSession::Watch() {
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
  Watch();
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
