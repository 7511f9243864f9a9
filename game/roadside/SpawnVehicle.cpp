#include "game/roadside/SpawnVehicle.h"

#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside {

namespace {

CloudSpawner& LiveSpawner() {
  if (CloudSpawner::instance == nullptr) throw std::logic_error("SpawnVehicle needs a live CloudSpawner");
  return *CloudSpawner::instance;
}

}  // namespace

void SpawnVehicle::Start() {
  vehicleClickedMod = 1;
  vehicleCloseSpeed = CloudSpawner::CarSpeed();
  SetClickEvent();
}

void SpawnVehicle::SetClickEvent() {
  engine::Button* button = gameObject().GetComponentInChildren<engine::Button>();
  if (button == nullptr) throw std::logic_error("SpawnVehicle on " + gameObject().Path() + " has no button");
  button->onClick.AddListener([this] { VehicleClicked(); });
}

void SpawnVehicle::Update() {
  MoveVehicleLeft();
  SelfDestruct();
  RotateWheels();
}

void SpawnVehicle::MoveVehicleLeft() {
  const CloudSpawner& spawner = LiveSpawner();
  const float dt = engine().time().deltaTime;
  const float f =
      spawner.carCloseAdjustPar1 + (CloudSpawner::CarSpeed() - vehicleCloseSpeed) * spawner.carCloseAdjustPar2;
  Wired(vehicle, "vehicle").Translate(engine::Vector3{-1, 0, 0} * vehicleClickedMod * dt * f);
}

void SpawnVehicle::SelfDestruct() {
  const float x = gameObject().position().x;
  // The vehicle lives strictly inside the band; a position that is not a number is outside.
  if (x > -1000 && x < 2500) return;
  engine().Destroy(gameObject());
  services::StorageService::Stuff()->SetCloseCarIsHere(false);
  LiveSpawner().SetTimerVehicleLeft();
}

void SpawnVehicle::RotateWheels() {
  const float turn = -50.0f * vehicleCloseSpeed * 0.9f * engine().time().deltaTime;
  Wired(wheelF, "wheelF").Rotate({0, 0, turn});
  Wired(wheelR, "wheelR").Rotate({0, 0, turn});
}

void SpawnVehicle::VehicleClicked() {
  if (engine::Button* button = gameObject().GetComponentInChildren<engine::Button>()) button->interactable = false;
  vehicleClickedMod = kClickedMod;
}

}  // namespace longhaul::roadside
