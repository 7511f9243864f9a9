#include "game/roadtrip/ButtonsHandler.h"

#include <stdexcept>
#include <string>

#include "engine/FeedbackPlayer.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/GarageManager.h"

namespace longhaul::roadtrip {

namespace {

void Play(engine::FeedbackPlayer* player, const char* field) {
  if (!player) throw std::logic_error(std::string("CarManager.") + field + " is not wired");
  player->PlayFeedbacks();
}

void PlayMovement(CarManager& car, std::size_t index) {
  if (index >= car.carMovements.size() || !car.carMovements[index])
    throw std::logic_error("CarManager.carMovements[" + std::to_string(index) + "] is not wired");
  car.carMovements[index]->PlayFeedbacks();
}

}  // namespace

void ButtonsHandler::OnPointerDown() {
  if (id == kGas) {
    CarManager& car = InScene(CarManager::instance);
    // With a dry tank the gas pedal is dead: no flag, no feedback, the garage stays open.
    if (!car.fuelEmpty) {
      car.gasIsOn = true;
      PlayMovement(car, 0);
      car.carIsParked = false;
      Play(car.gasDown, "gasDown");
      if (GarageManager::instance) GarageManager::instance->ShowGarage(false);
    }
  }
  if (id == kBrake) {
    CarManager& car = InScene(CarManager::instance);
    car.brakeisOn = true;
    Play(car.brakeDown, "brakeDown");
    if (car.carIsMoving) PlayMovement(car, 1);
  }
}

void ButtonsHandler::OnPointerUp() {
  if (id == kGas) {
    CarManager& car = InScene(CarManager::instance);
    // Released on a dry tank the flag stays set, so fuel added later drives the car on.
    if (!car.fuelEmpty) {
      car.gasIsOn = false;
      PlayMovement(car, 2);
      Play(car.gasUp, "gasUp");
    }
  }
  if (id == kBrake) {
    CarManager& car = InScene(CarManager::instance);
    car.brakeisOn = false;
    Play(car.brakeUp, "brakeUp");
    if (!car.carIsParked) {
      PlayMovement(car, 3);
      if (services::StorageService::Money()->Speed() <= 0) car.carIsParked = true;
    }
  }
}

}  // namespace longhaul::roadtrip
