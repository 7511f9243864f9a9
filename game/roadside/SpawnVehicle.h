#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::roadside {

// The close vehicle. It keeps pace with the car it overtook: it drifts left slowly while the car
// holds the speed it had when the vehicle came, faster when the car speeds up, and back to the
// right when the car slows down. A tap sends it racing off; leaving the road frees its lane.
class SpawnVehicle final : public engine::Component {
  LONGHAUL_COMPONENT(SpawnVehicle)
 public:
  void Start() override;
  void Update() override;

  void VehicleClicked();

  engine::GameObject* wheelF = nullptr;
  engine::GameObject* wheelR = nullptr;
  engine::GameObject* vehicle = nullptr;  // the part that moves: the object carrying this component
  float vehicleClickedMod = 1;

  static constexpr float kClickedMod = 15;

 private:
  void SetClickEvent();
  void MoveVehicleLeft();
  void SelfDestruct();
  void RotateWheels();

  float vehicleCloseSpeed = 0;  // the car's speed when the vehicle came
};

}  // namespace longhaul::roadside
