/*
 * Runs a roadside vehicle from arrival to removal. Start stores the car's speed through a
 * reference to the subclass's own field, so Move and RotateWheels share that one reading. Update
 * then moves the vehicle before testing its position, while a tap only changes the factor Drift
 * applies.
 */
#include "game/roadside/PassingVehicle.h"

#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside {

void PassingVehicle::Start() {
  vehicleClickedMod = 1;
  arrivalSpeed_ = CloudSpawner::CarSpeed();
  SetClickEvent();
}

void PassingVehicle::SetClickEvent() {
  passing::TapButton(*this).onClick.AddListener([this] { VehicleClicked(); });
}

void PassingVehicle::Update() {
  Move();
  SelfDestruct();
  RotateWheels();
}

void PassingVehicle::Drift(engine::GameObject& part, float direction, float f) {
  const float dt = engine().time().deltaTime;
  // The factor scales f whatever its sign, so a tap speeds the vehicle up in the direction it is
  // already drifting.
  part.Translate(engine::Vector3{direction, 0, 0} * vehicleClickedMod * dt * f);
}

void PassingVehicle::SelfDestruct() {
  if (!passing::HasLeftTheRoad(gameObject())) return;
  // FreeLane, then RotateWheels, still run on this component after this call.
  engine().Destroy(gameObject());
  FreeLane();
}

void PassingVehicle::RotateWheels() {
  const float turn = passing::WheelTurn(arrivalSpeed_, engine().time().deltaTime);
  LONGHAUL_WIRED(wheelF).Rotate({0, 0, turn});
  LONGHAUL_WIRED(wheelR).Rotate({0, 0, turn});
}

void PassingVehicle::VehicleClicked() {
  if (engine::Button* button = gameObject().GetComponentInChildren<engine::Button>()) button->interactable = false;
  vehicleClickedMod = clickedMod_;
}

namespace passing {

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
  // Comparisons with NaN are false, so the negation is what puts it outside.
  return !(x > -1000 && x < 2500);
}

// Speed 10 and dt 0.02 give -9 degrees.
float WheelTurn(float startSpeed, float dt) { return -50.0f * startSpeed * 0.9f * dt; }

}  // namespace passing
}  // namespace longhaul::roadside
