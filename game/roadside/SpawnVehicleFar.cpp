/*
 * Gives the shared frame its rightward drift and the release of the far lane.
 */
#include "game/roadside/SpawnVehicleFar.h"

#include "engine/GameObject.h"
#include "game/core/StorageService.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside {

void SpawnVehicleFar::MoveVehicleRight() {
  const CloudSpawner& spawner = passing::LiveSpawner(*this);
  // With Adjust1 50, Adjust2 10 and arrival speed 20, a car at 26 gives f = -10, a leftward drift.
  const float f = spawner.carFarAdjust1 + (vehicleFarSpeed - CloudSpawner::CarSpeed()) * spawner.carFarAdjust2;
  Drift(LONGHAUL_WIRED(vehicleFar), 1, f);
}

void SpawnVehicleFar::FreeLane() {
  services::StorageService::Stuff()->SetFarCarIsHere(false);
  passing::LiveSpawner(*this).SetTimerVehicleFar();
}

}  // namespace longhaul::roadside
