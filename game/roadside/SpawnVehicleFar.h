#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::roadside {

// The far vehicle, on the other side of the road: it drifts right, faster when the car slows
// down, and back to the left when the car speeds up. A tap sends it racing off; leaving the road
// frees its lane.
class SpawnVehicleFar final : public engine::Component {
  LONGHAUL_COMPONENT(SpawnVehicleFar)
 public:
  void Start() override;
  void Update() override;

  void VehicleClicked();

  engine::GameObject* wheelF = nullptr;
  engine::GameObject* wheelR = nullptr;
  engine::GameObject* vehicleFar = nullptr;  // the part that moves: the object carrying this component
  float vehicleFarSpeed = 0;                 // the car's speed when the vehicle came
  float vehicleClickedMod = 1;

  static constexpr float kClickedMod = 5;

 private:
  void SetClickEvent();
  void MoveVehicleRight();
  void SelfDestruct();
  void RotateWheels();
};

}  // namespace longhaul::roadside
