#pragma once

// What the close and the far vehicle have in common: the frame they live (drift, leave the
// road, turn the wheels), the tap that sends them racing off, finding their spawner and their
// tap button, the band of the road they live in, and the fixed turn of their wheels.

#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class GameObject;
}  // namespace longhaul::engine

namespace longhaul::roadside {

class CloudSpawner;

// The close and the far vehicle differ only in the part they move, which way and how fast they
// drift, how fast a tap sends them off and the lane they free.
class PassingVehicle : public engine::Component {
 public:
  // clickedMod: how many times faster a tapped vehicle drifts. arrivalSpeed: the vehicle's own
  // field for the car's speed as it came, which its drift and wheels follow.
  PassingVehicle(float clickedMod, float& arrivalSpeed) : clickedMod_(clickedMod), arrivalSpeed_(arrivalSpeed) {}

  void Start() override;
  void Update() override;

  void VehicleClicked();

  engine::GameObject* wheelF = nullptr;
  engine::GameObject* wheelR = nullptr;
  float vehicleClickedMod = 1;

 protected:
  virtual void Move() = 0;
  // Frees the lane the vehicle had: the record's flag and the spawner's timer.
  virtual void FreeLane() = 0;
  // Moves the part along x, `direction` (-1 or 1) times the tap's factor, the frame time and f.
  void Drift(engine::GameObject& part, float direction, float f);

 private:
  void SetClickEvent();
  void SelfDestruct();
  void RotateWheels();

  float clickedMod_;
  float& arrivalSpeed_;
};

namespace passing {

// The live spawner; an error naming the vehicle's component when there is none.
CloudSpawner& LiveSpawner(const engine::Component& vehicle);
// The first button in the vehicle's object or its descendants; an error when there is none.
engine::Button& TapButton(const engine::Component& vehicle);
// A vehicle lives while its world x is strictly between -1000 and 2500; a position that is not
// a number is outside, so a broken vehicle still frees its lane.
bool HasLeftTheRoad(const engine::GameObject& object);
// Degrees a wheel turns about z in one frame: fixed by the car's speed when the vehicle came.
float WheelTurn(float startSpeed, float dt);

}  // namespace passing
}  // namespace longhaul::roadside
