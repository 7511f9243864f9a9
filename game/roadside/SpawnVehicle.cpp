/*
 * Start records the car's speed and hooks the tap; each frame then moves the vehicle by how far
 * the live speed differs from that record, checks whether it has left the road and turns the
 * wheels. Leaving clears the stored lane flag and rearms the spawner's timer, and the next close
 * vehicle needs both.
 */
#include "game/roadside/SpawnVehicle.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"
#include "game/roadside/PassingVehicle.h"

namespace longhaul::roadside {

void SpawnVehicle::Start() {
  vehicleClickedMod = 1;
  vehicleCloseSpeed = CloudSpawner::CarSpeed();
  SetClickEvent();
}

void SpawnVehicle::SetClickEvent() {
  passing::TapButton(*this).onClick.AddListener([this] { VehicleClicked(); });
}

void SpawnVehicle::Update() {
  MoveVehicleLeft();
  SelfDestruct();
  RotateWheels();
}

void SpawnVehicle::MoveVehicleLeft() {
  const CloudSpawner& spawner = passing::LiveSpawner(*this);
  const float dt = engine().time().deltaTime;
  // With factors 1 and 2, a vehicle that came at 25 gets 1 + 2 * 2 = 5 when the car does 27, and
  // -1 at 24, which moves it right.
  const float f =
      spawner.carCloseAdjustPar1 + (CloudSpawner::CarSpeed() - vehicleCloseSpeed) * spawner.carCloseAdjustPar2;
  LONGHAUL_WIRED(vehicle).Translate(engine::Vector3{-1, 0, 0} * vehicleClickedMod * dt * f);
}

void SpawnVehicle::SelfDestruct() {
  if (!passing::HasLeftTheRoad(gameObject())) return;
  engine().Destroy(gameObject());
  services::StorageService::Stuff()->SetCloseCarIsHere(false);
  passing::LiveSpawner(*this).SetTimerVehicleLeft();
}

void SpawnVehicle::RotateWheels() {
  const float turn = passing::WheelTurn(vehicleCloseSpeed, engine().time().deltaTime);
  LONGHAUL_WIRED(wheelF).Rotate({0, 0, turn});
  LONGHAUL_WIRED(wheelR).Rotate({0, 0, turn});
}

void SpawnVehicle::VehicleClicked() {
  if (engine::Button* button = gameObject().GetComponentInChildren<engine::Button>()) button->interactable = false;
  vehicleClickedMod = kClickedMod;
}

}  // namespace longhaul::roadside
