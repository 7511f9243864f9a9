/*
 * Stateless helpers for the two vehicle components; the lookups go through the component passed
 * in, so an error can name it.
 */
#include "game/roadside/PassingVehicle.h"

#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside::passing {

CloudSpawner& LiveSpawner(const engine::Component& vehicle) {
  return vehicle.InScene(CloudSpawner::instance);
}

engine::Button& TapButton(const engine::Component& vehicle) {
  engine::Button* button = vehicle.gameObject().GetComponentInChildren<engine::Button>();
  if (button == nullptr)
    throw std::logic_error(std::string(vehicle.TypeName()) + " on " + vehicle.gameObject().Path() + " has no button");
  return *button;
}

bool HasLeftTheRoad(const engine::GameObject& object) {
  const float x = object.position().x;
  return !(x > -1000 && x < 2500);
}

// A start speed of 20 gives -900 degrees a second, or -15 in a frame of 1/60 s.
float WheelTurn(float startSpeed, float dt) { return -50.0f * startSpeed * 0.9f * dt; }

}  // namespace longhaul::roadside::passing
