/*
 * Advances the car one frame at a time: the pedals change the speed, and the speed then drives
 * distance, fuel, pay, goal progress and the scrolling scenery. The member `speed` is the working
 * value and the speed in the Money storage is its record; the pedal, stop and coast-down steps
 * write both. Fuel state feeds back into the next frame, because a dry tank disables the gas step.
 * The pedal components set the flags that this code reads.
 */
#include "game/roadtrip/CarManager.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/Text.h"
#include "game/core/KeepNumber.h"
#include "game/core/LabelText.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace longhaul::roadtrip {

void CarManager::Awake() {
  Publish(this);
  // A car saved while moving goes on at its recorded speed; Start then parks it if that speed is
  // not above zero.
  speed = services::StorageService::Money()->Speed();
}

void CarManager::Start() {
  CarIdle();
  if (!(services::StorageService::Money()->Speed() > 0)) {
    carIsMoving = false;
    carIsParked = true;
  }
}

void CarManager::CarIdle() {
  auto& idle = LONGHAUL_WIRED(carIdle);
  idle.Initialization();
  idle.PlayFeedbacks();
}

void CarManager::Update() {
  const float dt = engine().time().deltaTime;
  GasApplied();
  BrakeApplied();

  auto money = services::StorageService::Money();
  // Also catches a speed that is not a number. It follows the pedals and precedes the distance, so
  // braking from 0.1 by 0.3 ends at 0 rather than moving the car backwards.
  if (!(speed > 0)) {
    carIsMoving = false;
    speed = 0;
    money->SetSpeed(0);
  } else {
    carIsMoving = true;
  }

  // Turns m/s into km/h: 25 shows as 90.
  core::ShowFixed(LONGHAUL_WIRED(speedText), static_cast<double>(speed * 3.6f), 0);

  // Distance uses the speed before a coast-down of this frame; the steps after the fuel use
  // the speed after it.
  if (carIsMoving) money->SetDistance(core::KeepNumber(money->Distance(), money->Distance() + static_cast<double>(speed * dt)));

  FuelProcess();
  GetMoneyForDistance();
  GetGoalDistance();
  RollStars();
  RollWheels();
  RoadMove();
  BackgroundMove();

  money = services::StorageService::Money();
  // This bar shows the recorded speed as a share of the top speed, so 20 of 50 fills 0.4; the tank
  // has its own bar in FuelProcess.
  LONGHAUL_WIRED(gasBar).SetFillAmount(money->Speed() / money->MaxSpeed());
}

void CarManager::GasApplied() {
  if (fuelEmpty || !gasIsOn) return;
  const auto& money = services::StorageService::Money();
  const float maxSpeed = money->MaxSpeed();
  // The test reads the recorded speed before the push, so one frame's push may carry the car
  // past the top speed; the push grows with the speed itself.
  if (!(money->Speed() <= maxSpeed)) return;
  const float dt = engine().time().deltaTime;
  // At speed 10, top speed 50 and acceleration 2 the push is 10 / 50 + 2 = 2.2 m/s each second, or
  // 0.022 in a frame of 0.01 s.
  speed = core::KeepNumber(speed, speed + ((1.0f / maxSpeed) * speed + money->Acceleration()) * dt);
  money->SetSpeed(speed);
}

void CarManager::BrakeApplied() {
  auto& light = LONGHAUL_WIRED(stopLight);
  if (!brakeisOn) {
    light.SetActive(false);
    return;
  }
  light.SetActive(true);
  const auto& money = services::StorageService::Money();
  speed = core::KeepNumber(speed, speed - money->BrakeAccel() * engine().time().deltaTime);
  money->SetSpeed(speed);
}

void CarManager::FuelProcess() {
  const float dt = engine().time().deltaTime;
  const auto& money = services::StorageService::Money();
  const auto& offline = services::StorageService::Offline();
  // Filled before this frame's fuel is taken off, so the bar trails the tank by one frame.
  LONGHAUL_WIRED(fuelBar).SetFillAmount(static_cast<float>(money->Fuel() / money->FuelVolume()));

  if (money->Fuel() > 0) {
    fuelEmpty = false;
    const float take = static_cast<float>(money->FuelTake());
    // Speed times dt is the metres driven, so consumption goes by distance and a standing car uses
    // nothing.
    money->SetFuel(core::KeepNumber(money->Fuel(), money->Fuel() - speed * take * dt));
    offline->SetFuelDistance(static_cast<double>(money->Fuel() / fuelPerM));
  }
  // Tested again rather than in an else, so the frame that burns the last fuel also stops the idle
  // feedback and begins the coast-down.
  if (money->Fuel() <= 0) {
    fuelEmpty = true;
    money->SetFuel(0);
    LONGHAUL_WIRED(carIdle).StopFeedbacks();
    if (speed > 0) {
      // Out of fuel the car rolls out at a fixed 2 m/s².
      speed = speed - 2 * dt;
      money->SetSpeed(speed);
    }
    offline->SetFuelDistance(0);
  }
}

void CarManager::GetMoneyForDistance() {
  const float dt = engine().time().deltaTime;
  const auto& money = services::StorageService::Money();
  // From 999.8 m a step of 0.5 m gives 1000.3, and the same call pays once and starts again at 0.
  // A counter already at 1000 skips the adding and is paid at once.
  if (money->MoneyDistance() < 1000) {
    money->SetMoneyDistance(core::KeepNumber(money->MoneyDistance(), money->MoneyDistance() + static_cast<double>(speed * dt)));
    LONGHAUL_WIRED(mileBalanceBar)
        .SetFillAmount(static_cast<float>(money->MoneyDistance() / 1000));
  }
  // Metres beyond the kilometre are dropped; the bar keeps its fill until the next frame.
  if (money->MoneyDistance() >= 1000) {
    money->SetMoney(core::KeepNumber(money->Money(), money->Money() + money->CashForDistance()));
    money->SetMoneyDistance(0);
  }
}

void CarManager::GetGoalDistance() {
  const auto& money = services::StorageService::Money();
  money->SetGoalDistance(core::KeepNumber(money->GoalDistance(),
                                          money->GoalDistance() + static_cast<double>(speed * engine().time().deltaTime)));
}

void CarManager::RollStars() {
  // The car's speed plays no part here, so the stars turn even while it is parked.
  LONGHAUL_WIRED(starBack)
      .Rotate(starRotationParameter * starRotateSpeed * engine().time().deltaTime);
}

void CarManager::RollWheels() {
  const engine::Vector3 turn =
      wheelRotationParameter * speed * rotationSpeedAdjust * engine().time().deltaTime;
  LONGHAUL_WIRED(wheel1).Rotate(turn);
  LONGHAUL_WIRED(wheel2).Rotate(turn);
}

void CarManager::RoadMove() {
  // Both road images get the same step, which keeps their offset to each other.
  const float step = engine().time().deltaTime * speed * roadSpeedAdjust;
  LONGHAUL_WIRED(road).uvRect.x += step;
  LONGHAUL_WIRED(road1).uvRect.x += step;
}

void CarManager::BackgroundMove() {
  const float dt = engine().time().deltaTime;
  engine::RawImage* layers[] = {back1, back2, back3, back4, back5};
  // The three arrays run in parallel, so an entry must keep its place in each, or a layer would
  // get another's factor or be reported under the wrong name.
  const float factors[] = {backspeedadjust1, backspeedadjust2, backspeedadjust3, backspeedadjust4,
                           backspeedadjust5};
  static constexpr std::string_view names[] = {"back1", "back2", "back3", "back4", "back5"};
  for (int k = 0; k < 5; ++k) Wired(layers[k], names[k]).uvRect.x += dt * speed * factors[k];
}

void CarManager::AddFuel() {
  auto money = services::StorageService::Money();
  money->SetFuel(money->Fuel() + 5);
  // GasApplied runs before FuelProcess in a frame, so waiting for the latter to clear the flag
  // would cost a held pedal one frame.
  fuelEmpty = false;
  // Restarts the idle feedback that FuelProcess stopped when the tank ran dry.
  LONGHAUL_WIRED(carIdle).PlayFeedbacks();
}

void CarManager::GasAppliedContiniuos() {
  // Only the live speed: the record catches up at the next gas, brake or coast-down step.
  speed += 1;
  engine().Delay(*this, 100, [] {});
}

}  // namespace longhaul::roadtrip
