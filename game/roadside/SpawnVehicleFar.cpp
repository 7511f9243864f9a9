#include "game/roadside/SpawnVehicleFar.h"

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
  if (CloudSpawner::instance == nullptr) throw std::logic_error("SpawnVehicleFar needs a live CloudSpawner");
  return *CloudSpawner::instance;
}

}  // namespace

void SpawnVehicleFar::Start() {
  vehicleFarSpeed = CloudSpawner::CarSpeed();
  vehicleClickedMod = 1;
  SetClickEvent();
}

void SpawnVehicleFar::SetClickEvent() {
  engine::Button* button = gameObject().GetComponentInChildren<engine::Button>();
  if (button == nullptr) throw std::logic_error("SpawnVehicleFar on " + gameObject().Path() + " has no button");
  button->onClick.AddListener([this] { VehicleClicked(); });
}

void SpawnVehicleFar::Update() {
  MoveVehicleRight();
  SelfDestruct();
  RotateWheels();
}

void SpawnVehicleFar::MoveVehicleRight() {
  const CloudSpawner& spawner = LiveSpawner();
  const float dt = engine().time().deltaTime;
  const float f = spawner.carFarAdjust1 + (vehicleFarSpeed - CloudSpawner::CarSpeed()) * spawner.carFarAdjust2;
  Wired(vehicleFar, "vehicleFar").Translate(engine::Vector3{1, 0, 0} * vehicleClickedMod * dt * f);
}

void SpawnVehicleFar::SelfDestruct() {
  const float x = gameObject().position().x;
  // The vehicle lives strictly inside the band; a position that is not a number is outside.
  if (x > -1000 && x < 2500) return;
  engine().Destroy(gameObject());
  services::StorageService::Stuff()->SetFarCarIsHere(false);
  LiveSpawner().SetTimerVehicleFar();
}

void SpawnVehicleFar::RotateWheels() {
  const float turn = -50.0f * vehicleFarSpeed * 0.9f * engine().time().deltaTime;
  Wired(wheelF, "wheelF").Rotate({0, 0, turn});
  Wired(wheelR, "wheelR").Rotate({0, 0, turn});
}

void SpawnVehicleFar::VehicleClicked() {
  if (engine::Button* button = gameObject().GetComponentInChildren<engine::Button>()) button->interactable = false;
  vehicleClickedMod = kClickedMod;
}

}  // namespace longhaul::roadside
