#pragma once

#include "engine/Component.h"
#include "engine/Published.h"
#include "engine/Types.h"

namespace longhaul::engine {
class Button;
class FeedbackPlayer;
class GameObject;
class Image;
class ParticleSystem;
class Slider;
class Text;
}  // namespace longhaul::engine

namespace longhaul::voyage {

// The ship: every frame it gathers source, converts full batches of it into fuel, burns fuel
// into distance, earns research points with the thrust left free, feeds the running mission and
// redraws the ship's readouts. It also opens and closes the research-lab menu.
class UIHandler final : public engine::Component, public engine::Published<UIHandler> {
  LONGHAUL_COMPONENT(UIHandler)
 public:

  // A conversion batch lasts this long and pays FuelBonus at its end.
  static constexpr float kBatchSeconds = 5;
  static constexpr double kAddedResearchPoints = 10'000'000;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The look of the thrust: trail speed and flame length.
  void SliderControl();
  void OpenRL();
  void CloseRL();
  void RLTab();
  void QJTab();
  void AddRP();

  // The thrust setting, 0 to 1, read anew at every use.
  float Thrust() const;
  bool IsFuelConverting() const { return isFuelConverting; }

  engine::GameObject* thrustersGroup = nullptr;
  engine::Button* RLButton = nullptr;
  engine::Button* QJButton = nullptr;
  engine::GameObject* RLMenu = nullptr;
  engine::GameObject* fader = nullptr;
  engine::GameObject* RLGroup = nullptr;
  engine::GameObject* QJGroup = nullptr;
  engine::Color pressedColor;
  engine::Color inactiveColor;
  engine::ParticleSystem* trailParticle = nullptr;
  engine::Slider* energySlider = nullptr;
  engine::Text* sourceText = nullptr;
  engine::Text* fuelText = nullptr;
  engine::Text* distanceText = nullptr;
  engine::Text* rpText = nullptr;
  engine::Text* rpMenuText = nullptr;
  engine::Text* thrustPrcntgText = nullptr;
  engine::Image* fuelProgressBar = nullptr;
  engine::Image* sourceProgressBar = nullptr;
  engine::FeedbackPlayer* buttonRlFF = nullptr;
  engine::FeedbackPlayer* leftThrust = nullptr;
  engine::FeedbackPlayer* rightThrust = nullptr;
  engine::FeedbackPlayer* midThrust = nullptr;
  engine::Text* speedText = nullptr;
  engine::Text* fuelPerSecText = nullptr;
  engine::Text* RpPerSecText = nullptr;
  engine::Text* sourcePerSecText = nullptr;
  engine::Text* fuelPerTimeText = nullptr;
  engine::Text* LabSpeedText = nullptr;
  engine::Text* LabFuelText = nullptr;
  engine::Text* LabRpText = nullptr;
  engine::Text* LabGatherText = nullptr;

 private:
  void StartThrusters();
  void CollectSource();
  void UpdateUI();
  void SourceBarMethod();
  void CalculateDistance();
  void CalculateMissionDistance();
  void CalculateRP();
  void CalculateMissionRP();
  void GenerateFuel();
  void ConvertFuel();
  void FuelBurn();
  void FuelBurnMission();

  // Km/s: the thrust part scaled by the mission reward and the advert, plus a fixed drift.
  double Speed() const;
  // Research points per second before the thrust's share is taken.
  double ResearchRate() const;
  float DeltaTime() const;

  // The batch under way lives only here: a reload or restart loses it.
  float _fuelTimer = 0;
  bool isFuelConverting = false;
};

}  // namespace longhaul::voyage
