/*
 * Runs the far vehicle from its recorded arrival speed: each frame it drifts, tests the road's
 * bounds and turns its wheels, and on leaving it reopens the far lane and restarts that lane's
 * timer.
 */
#include "game/roadside/SpawnVehicleFar.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"
#include "game/roadside/PassingVehicle.h"

namespace longhaul::roadside {

void SpawnVehicleFar::Start() {
  vehicleFarSpeed = CloudSpawner::CarSpeed();
  vehicleClickedMod = 1;
  SetClickEvent();
}

void SpawnVehicleFar::SetClickEvent() {
  passing::TapButton(*this).onClick.AddListener([this] { VehicleClicked(); });
}

void SpawnVehicleFar::Update() {
  MoveVehicleRight();
  SelfDestruct();
  RotateWheels();
}

void SpawnVehicleFar::MoveVehicleRight() {
  const CloudSpawner& spawner = passing::LiveSpawner(*this);
  const float dt = engine().time().deltaTime;
  // The speeds are subtracted the other way round from the close vehicle: with factors 1 and 2 and
  // an arrival at 12, a car at 10 gives 5, and one at 13 gives -1, which moves it left.
  const float f = spawner.carFarAdjust1 + (vehicleFarSpeed - CloudSpawner::CarSpeed()) * spawner.carFarAdjust2;
  LONGHAUL_WIRED(vehicleFar).Translate(engine::Vector3{1, 0, 0} * vehicleClickedMod * dt * f);
}

void SpawnVehicleFar::SelfDestruct() {
  if (!passing::HasLeftTheRoad(gameObject())) return;
  // Removal waits for the end of the frame, so the steps below and the wheel turn still have a
  // live object.
  engine().Destroy(gameObject());
  services::StorageService::Stuff()->SetFarCarIsHere(false);
  passing::LiveSpawner(*this).SetTimerVehicleFar();
}

void SpawnVehicleFar::RotateWheels() {
  const float turn = passing::WheelTurn(vehicleFarSpeed, engine().time().deltaTime);
  LONGHAUL_WIRED(wheelF).Rotate({0, 0, turn});
  LONGHAUL_WIRED(wheelR).Rotate({0, 0, turn});
}

void SpawnVehicleFar::VehicleClicked() {
  if (engine::Button* button = gameObject().GetComponentInChildren<engine::Button>()) button->interactable = false;
  vehicleClickedMod = kClickedMod;
}

}  // namespace longhaul::roadside
