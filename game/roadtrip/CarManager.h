#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Published.h"
#include "engine/Types.h"

namespace longhaul::engine {
class FeedbackPlayer;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace longhaul::engine

namespace longhaul::roadtrip {

// The car of the road scene: turns the pedal flags into speed every frame, burns fuel, pays for
// each full kilometre, advances the route goal progress and animates the road.
class CarManager final : public engine::Component, public engine::Published<CarManager> {
  LONGHAUL_COMPONENT(CarManager)
 public:

  void Awake() override;
  void Start() override;
  void Update() override;

  void AddFuel();
  void GasAppliedContiniuos();  // the spelling is the game's own, kept on purpose

  engine::GameObject* wheel1 = nullptr;
  engine::GameObject* wheel2 = nullptr;
  engine::FeedbackPlayer* carIdle = nullptr;
  engine::FeedbackPlayer* gasDown = nullptr;
  engine::FeedbackPlayer* brakeDown = nullptr;
  engine::FeedbackPlayer* gasUp = nullptr;
  engine::FeedbackPlayer* brakeUp = nullptr;
  // 0 gas pressed, 1 brake pressed while moving, 2 gas released, 3 brake released while not parked
  std::vector<engine::FeedbackPlayer*> carMovements;
  engine::Text* speedText = nullptr;

  float speed = 0;  // m/s, the live speed
  float rotationSpeedAdjust = 0;
  float roadSpeedAdjust = 0;
  float fuelPerM = 0;  // litres per metre
  bool gasIsOn = false;
  bool brakeisOn = false;  // the spelling is the game's own, kept on purpose
  bool carIsMoving = false;
  bool carIsParked = false;
  bool fuelEmpty = false;
  engine::Vector3 wheelRotationParameter;

  engine::RawImage* road = nullptr;
  engine::RawImage* road1 = nullptr;
  engine::Image* mileBalanceBar = nullptr;
  engine::Image* fuelBar = nullptr;
  engine::Image* gasBar = nullptr;
  engine::RawImage* back1 = nullptr;
  engine::RawImage* back2 = nullptr;
  engine::RawImage* back3 = nullptr;
  engine::RawImage* back4 = nullptr;
  engine::RawImage* back5 = nullptr;
  float backspeedadjust1 = 0;
  float backspeedadjust2 = 0;
  float backspeedadjust3 = 0;
  float backspeedadjust4 = 0;
  float backspeedadjust5 = 0;
  engine::GameObject* starBack = nullptr;
  float starRotateSpeed = 0;
  engine::Vector3 starRotationParameter;
  engine::GameObject* stopLight = nullptr;

 private:
  void GasApplied();
  void BrakeApplied();
  void FuelProcess();
  void GetMoneyForDistance();
  void GetGoalDistance();
  void RollStars();
  void RollWheels();
  void RoadMove();
  void BackgroundMove();
  void CarIdle();
};

}  // namespace longhaul::roadtrip
