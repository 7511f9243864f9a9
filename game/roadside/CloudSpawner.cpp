/*
 * Counts down a timer for clouds and for each vehicle lane, and a due spawn picks a template,
 * creates the object, hooks its tap to a reward and hangs it under a tagged container. A cloud
 * rearms its own timer at once. A vehicle instead sets a stored flag that keeps its lane closed
 * until the vehicle leaves, clears the flag and calls the matching SetTimer method. Timers and
 * flags change only after a spawn has succeeded, so one that throws stays due.
 */
#include "game/roadside/CloudSpawner.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "game/core/KeepNumber.h"
#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"

namespace longhaul::roadside {

namespace {

// These must match the tags that the spawn methods pass to Container; a tag used there but absent
// here would escape MissingParts.
const char* const kContainerTags[] = {"CloudContainer", "CloseCar", "FarCar", "Canvas"};

// Lane dereferences the optional rectangle on the strength of this test, so both halves are
// needed.
bool IsLane(const engine::GameObject* lane) { return lane != nullptr && lane->rect.has_value(); }

}  // namespace

// Passing vehicles reach the spawner through this published instance, for their drift factors and
// to rearm the timers.
void CloudSpawner::Awake() { Publish(this); }

void CloudSpawner::Start() {
  // A vehicle on screen when the game was left is gone now; a flag saved as true would
  // otherwise keep its lane closed for good.
  auto stuff = services::StorageService::Stuff();
  stuff->SetCloseCarIsHere(false);
  stuff->SetFarCarIsHere(false);
}

void CloudSpawner::Update() {
  CloudSpawn();
  VehicleLeftSpawn();
  VehicleFarSpawn();
}

float CloudSpawner::CarSpeed() {
  return roadtrip::CarManager::instance != nullptr ? roadtrip::CarManager::instance->speed : 0.0f;
}

std::vector<std::string> CloudSpawner::MissingParts() const {
  std::vector<std::string> missing;
  if (!IsLane(rectCloud)) missing.emplace_back("rectCloud");
  if (!IsLane(rectVehicleClose)) missing.emplace_back("rectVehicleClose");
  if (!IsLane(rectVehicleFar)) missing.emplace_back("rectVehicleFar");
  // Only the first six slots count, since a spawn draws no others: with one of them unset the
  // entry reads "cloudTemplates (5 of 6)", even if a seventh template is set.
  int clouds = 0;
  for (std::size_t i = 0; i < cloudTemplates.size() && i < kCloudKinds; ++i)
    if (cloudTemplates[i]) ++clouds;
  if (clouds < kCloudKinds)
    missing.push_back("cloudTemplates (" + std::to_string(clouds) + " of " + std::to_string(kCloudKinds) + ")");
  if (!vehicleLeftTemplate) missing.emplace_back("vehicleLeftTemplate");
  if (!vehicleRightTemplate) missing.emplace_back("vehicleRightTemplate");
  if (!ufoTemplate) missing.emplace_back("ufoTemplate");
  if (colors.empty()) missing.emplace_back("colors");
  for (const char* tag : kContainerTags)
    if (gameObject().scene().FindWithTag(tag) == nullptr)
      missing.push_back(std::string("an object tagged \"") + tag + "\"");
  return missing;
}

// The tag is looked up afresh for each spawn, as an argument of the creating call, so a missing
// container throws before anything is instantiated.
engine::GameObject& CloudSpawner::Container(const char* tag) const {
  engine::GameObject* container = gameObject().scene().FindWithTag(tag);
  if (container == nullptr) throw std::logic_error(std::string("CloudSpawner: no object is tagged \"") + tag + "\"");
  return *container;
}

const engine::Rect& CloudSpawner::Lane(const engine::GameObject* lane, const char* field) const {
  if (!IsLane(lane)) throw std::logic_error(std::string("CloudSpawner.") + field + " is not a wired rectangle");
  return *lane->rect;
}

const engine::Template& CloudSpawner::Required(const engine::Template& prefab, const char* field) const {
  if (!prefab) throw std::logic_error(std::string("CloudSpawner.") + field + " is not set");
  return prefab;
}

void CloudSpawner::CloudSpawn() {
  timerToCloud -= engine().time().deltaTime;
  if (timerToCloud > 0) return;
  if (cloudTemplates.size() < kCloudKinds)
    throw std::logic_error("CloudSpawner.cloudTemplates holds " + std::to_string(cloudTemplates.size()) +
                           " templates; it needs " + std::to_string(kCloudKinds));
  // The upper end of a whole-number Range is left out, so the draw gives 0 to 5, within the size
  // just checked. An unset slot throws only when it is drawn.
  const engine::Template& prefab =
      Required(cloudTemplates[static_cast<std::size_t>(engine().random().Range(0, kCloudKinds))], "cloudTemplates");
  engine::GameObject& cloud = SpawnInSky(prefab, Container("CloudContainer"));
  // SpawnInSky has already thrown if the root has no button, so the pointer needs no test.
  engine::Button& button = *cloud.GetComponent<engine::Button>();
  // The cloud can outlive the spawner, so the handler holds a token and pays nothing once it has
  // expired. Removing the tapped cloud is left to the listener CloudScript adds.
  button.onClick.AddListener([this, alive = aliveToken()] {
    if (!alive.expired()) CloudAddsMoney();
  });
  // The next cloud is due in 5 to 24 seconds, whether or not this one is still in the sky.
  timerToCloud = static_cast<float>(engine().random().Range(5, 25));
}

engine::GameObject& CloudSpawner::SpawnInSky(const engine::Template& prefab, engine::GameObject& container) {
  const engine::Rect& lane = Lane(rectCloud, "rectCloud");
  const float y = engine().random().Range(lane.yMin, lane.yMax);
  engine::GameObject& object = engine().Instantiate(prefab, {lane.xMax, y, 0});
  if (object.GetComponent<engine::Button>() == nullptr) {
    // The object is removed before the throw; the timer stays due, so each retry would otherwise
    // leave one more behind.
    engine().Destroy(object);
    throw std::logic_error("CloudSpawner: template \"" + prefab.name + "\" has no button on its root");
  }
  object.SetParent(&container, false);
  return object;
}

void CloudSpawner::VehicleLeftSpawn() {
  // The timer goes on falling while the lane is taken or the car is slow, so a vehicle held back
  // only by speed comes in the first frame the car reaches 25.
  timerToVehicleL -= engine().time().deltaTime;
  // Written so that a speed that is not a number keeps the vehicle waiting.
  if (timerToVehicleL > 0 || services::StorageService::Stuff()->CloseCarIsHere() ||
      !(CarSpeed() >= kCloseVehicleSpeed))
    return;
  const engine::Rect& lane = Lane(rectVehicleClose, "rectVehicleClose");
  // The close vehicle enters at the right edge because it drives left; the far one enters at xMin
  // and drives right.
  SpawnVehicleObject(Required(vehicleLeftTemplate, "vehicleLeftTemplate"), lane.xMax, lane.yMin,
                     Container("CloseCar"));
  // Set last, so a failed spawn does not close the lane; SpawnVehicle::SelfDestruct opens it
  // again.
  services::StorageService::Stuff()->SetCloseCarIsHere(true);
}

void CloudSpawner::VehicleFarSpawn() {
  timerToVehicleR -= engine().time().deltaTime;
  if (timerToVehicleR > 0 || services::StorageService::Stuff()->FarCarIsHere() ||
      !(CarSpeed() >= kFarVehicleSpeed))
    return;
  const engine::Rect& lane = Lane(rectVehicleFar, "rectVehicleFar");
  SpawnVehicleObject(Required(vehicleRightTemplate, "vehicleRightTemplate"), lane.xMin, lane.yMin,
                     Container("FarCar"));
  services::StorageService::Stuff()->SetFarCarIsHere(true);
}

engine::GameObject& CloudSpawner::SpawnVehicleObject(const engine::Template& prefab, float x, float y,
                                                     engine::GameObject& container) {
  // Checked before the vehicle exists, because the draw below needs at least one colour to index.
  if (colors.empty()) throw std::logic_error("CloudSpawner.colors is empty");
  engine::GameObject& vehicle = engine().Instantiate(prefab, {x, y, 0});
  engine::Button* button = vehicle.GetComponentInChildren<engine::Button>();
  engine::Image* image = vehicle.GetComponentInChildren<engine::Image>();
  if (button == nullptr || image == nullptr) {
    engine().Destroy(vehicle);
    throw std::logic_error("CloudSpawner: template \"" + prefab.name + "\" needs a button and an image");
  }
  button->onClick.AddListener([this, alive = aliveToken()] {
    if (!alive.expired()) VehicleAddsFuel();
  });
  const Color32 tint = colors[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(colors.size())))];
  // Brings 8-bit channels to the range 0 to 1: 51 becomes 0.2 and 255 becomes 1.
  image->color = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
  vehicle.SetParent(&container, false);
  return vehicle;
}

void CloudSpawner::SpawnUfo() {
  // Time passes for this timer only in frames that call the method. It starts at 0, so the first
  // call spawns unless no time could be taken off a positive value set elsewhere.
  timerToUfo -= engine().time().deltaTime;
  if (timerToUfo > 0) return;
  engine::GameObject& ufo = SpawnInSky(Required(ufoTemplate, "ufoTemplate"), Container("Canvas"));
  // A tapped saucer does nothing yet; the handler keeps its button a live control.
  ufo.GetComponent<engine::Button>()->onClick.AddListener([] {});
  timerToUfo = 120;
}

// Gives 5 to 9 seconds, and the far lane below 7 to 14. The leaving vehicle calls it, so the wait
// starts when the lane becomes free.
void CloudSpawner::SetTimerVehicleLeft() { timerToVehicleL = static_cast<float>(engine().random().Range(5, 10)); }

void CloudSpawner::SetTimerVehicleFar() { timerToVehicleR = static_cast<float>(engine().random().Range(7, 15)); }

void CloudSpawner::CloudAddsMoney() {
  auto money = services::StorageService::Money();
  // Draws 0, 1 or 2, so with 30 for a kilometre a tap pays 0, 30 or 60.
  const int k = engine().random().Range(0, 3);
  money->SetMoney(core::KeepNumber(money->Money(), money->Money() + money->CashForDistance() * k));
}

void CloudSpawner::VehicleAddsFuel() {
  auto money = services::StorageService::Money();
  // Adds half a litre and then cuts back to the tank's volume: 59.8 L in a 60 L tank becomes 60.3,
  // then 60.
  money->SetFuel(money->Fuel() + 0.5f);
  if (money->FuelVolume() < money->Fuel()) money->SetFuel(static_cast<float>(money->FuelVolume()));
}

void CloudSpawner::UfoAdVideo() {}

}  // namespace longhaul::roadside
