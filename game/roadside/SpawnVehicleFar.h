#pragma once

#include "game/roadside/PassingVehicle.h"

namespace longhaul::roadside {

// The far vehicle, on the other side of the road: it drifts right, faster when the car slows
// down, and back to the left when the car speeds up. A tap sends it racing off; leaving the road
// frees its lane.
class SpawnVehicleFar final : public PassingVehicle {
  LONGHAUL_COMPONENT(SpawnVehicleFar)
 public:
  SpawnVehicleFar() : PassingVehicle(kClickedMod, vehicleFarSpeed) {}

  engine::GameObject* vehicleFar = nullptr;  // the part that moves: the object carrying this component
  float vehicleFarSpeed = 0;                 // the car's speed when the vehicle came

  static constexpr float kClickedMod = 5;

 private:
  void Move() override { MoveVehicleRight(); }
  void FreeLane() override;
  void MoveVehicleRight();
};

}  // namespace longhaul::roadside
