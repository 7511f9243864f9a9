#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Published.h"
#include "engine/Template.h"

namespace longhaul::engine {
class GameObject;
struct Rect;
}  // namespace longhaul::engine

namespace longhaul::roadside {

// A tint as the scene supplies it: 8 bits a channel.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Populates the road with things to tap: clouds that pay money, and a close and a far vehicle
// that pay fuel. Three countdowns run every frame; a vehicle also waits for the car to be fast
// enough and for its lane to be free. The objects it creates move and remove themselves.
class CloudSpawner final : public engine::Component, public engine::Published<CloudSpawner> {
  LONGHAUL_COMPONENT(CloudSpawner)
 public:

  void Awake() override;
  void Start() override;
  void Update() override;

  // Not driven by the frame; whoever wants a saucer calls it.
  void SpawnUfo();
  void SetTimerVehicleLeft();
  void SetTimerVehicleFar();
  void CloudAddsMoney();
  void VehicleAddsFuel();
  void UfoAdVideo();

  // What the spawner cannot work without and the scene did not supply (fields and tagged
  // containers, by name); empty when the scene is complete.
  std::vector<std::string> MissingParts() const;

  // The car's live speed; a scene without a car is a road at rest.
  static float CarSpeed();

  engine::GameObject* rectCloud = nullptr;
  engine::GameObject* rectVehicleClose = nullptr;
  engine::GameObject* rectVehicleFar = nullptr;
  std::vector<engine::Template> cloudTemplates;  // a spawn draws one of the first six
  engine::Template vehicleLeftTemplate;           // the close vehicle, drives left
  engine::Template vehicleRightTemplate;          // the far vehicle, drives right
  engine::Template ufoTemplate;
  std::vector<Color32> colors;

  float timerToCloud = 20;
  float timerToVehicleL = 12;
  float timerToVehicleR = 10;
  float timerToUfo = 0;
  float carCloseAdjustPar1 = 1;
  float carCloseAdjustPar2 = 2;
  float carFarAdjust1 = 1;
  float carFarAdjust2 = 2;

  static constexpr int kCloudKinds = 6;
  static constexpr float kCloseVehicleSpeed = 25;  // m/s the car needs before a close vehicle comes
  static constexpr float kFarVehicleSpeed = 10;

 private:
  void CloudSpawn();
  void VehicleLeftSpawn();
  void VehicleFarSpawn();
  engine::GameObject& Container(const char* tag) const;
  const engine::Rect& Lane(const engine::GameObject* lane, const char* field) const;
  const engine::Template& Required(const engine::Template& prefab, const char* field) const;
  // Creates a cloud-like object on the right edge of the cloud area at a random height.
  engine::GameObject& SpawnInSky(const engine::Template& prefab, engine::GameObject& container);
  engine::GameObject& SpawnVehicleObject(const engine::Template& prefab, float x, float y,
                                         engine::GameObject& container);
};

}  // namespace longhaul::roadside
