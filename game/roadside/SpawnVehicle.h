#pragma once

#include "game/roadside/PassingVehicle.h"

namespace longhaul::roadside {

// The close vehicle. It keeps pace with the car it overtook: it drifts left slowly while the car
// holds the speed it had when the vehicle came, faster when the car speeds up, and back to the
// right when the car slows down. A tap sends it racing off; leaving the road frees its lane.
class SpawnVehicle final : public PassingVehicle {
  LONGHAUL_COMPONENT(SpawnVehicle)
 public:
  SpawnVehicle() : PassingVehicle(kClickedMod, vehicleCloseSpeed) {}

  engine::GameObject* vehicle = nullptr;  // the part that moves: the object carrying this component

  static constexpr float kClickedMod = 15;

 private:
  void Move() override { MoveVehicleLeft(); }
  void FreeLane() override;
  void MoveVehicleLeft();

  float vehicleCloseSpeed = 0;  // the car's speed when the vehicle came
};

}  // namespace longhaul::roadside
