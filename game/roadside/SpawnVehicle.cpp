/*
 * Gives the shared frame its leftward drift and the release of the close lane.
 */
#include "game/roadside/SpawnVehicle.h"

#include "engine/GameObject.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside {

void SpawnVehicle::MoveVehicleLeft() {
  const CloudSpawner& spawner = passing::LiveSpawner(*this);
  // With Par1 50, Par2 10 and arrival speed 20, a car at 14 gives f = -10, a rightward drift.
  const float f =
      spawner.carCloseAdjustPar1 + (CloudSpawner::CarSpeed() - vehicleCloseSpeed) * spawner.carCloseAdjustPar2;
  Drift(LONGHAUL_WIRED(vehicle), -1, f);
}

void SpawnVehicle::FreeLane() {
  services::StorageService::Stuff()->SetCloseCarIsHere(false);
  passing::LiveSpawner(*this).SetTimerVehicleLeft();
}

}  // namespace longhaul::roadside
