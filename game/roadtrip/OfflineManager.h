#pragma once

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::engine {
class GameObject;
class Text;
}  // namespace longhaul::engine

namespace longhaul::roadtrip {

// The drive while the game was closed: at the start of the scene the car covers what its saved
// speed would have covered in the time away, as far as the tank reaches, and a window says how
// far it went and what it earned.
class OfflineManager final : public engine::Component, public engine::Published<OfflineManager> {
  LONGHAUL_COMPONENT(OfflineManager)
 public:
  static constexpr int kLongestAbsenceSeconds = 604800;  // seven days

  void Awake() override;
  void Start() override;

  void AddPassiveIncome();
  void ShowOfflineIncome();
  void HideOfflineMenu();

  bool updateCheck = false;
  double leftover = 0;
  double offlineMoney = 0;
  double offlineDistanceToShow = 0;
  engine::Text* offlineText = nullptr;
  engine::GameObject* offlineMenu = nullptr;
  // Optional: a line under the greeting for a brand-new game (what to do first) and for an
  // absence in which the tank ran dry (where to refill).
  engine::Text* offlineHintText = nullptr;
  static constexpr const char* kNewGameHint = "Hold GAS (or the Right key) to drive: every kilometre pays.";
  static constexpr const char* kRanDryHint = "The tank ran dry on the way: fill up at the garage's gas pump.";

 private:
  int SecondsAway();
  double CalculateIncome(double distance);
  void PassGoals();

  double _offlineDistance = 0;
  double _offlineDistancePlus = 0;
  bool newGame_ = false;
  bool ranDry_ = false;
};

}  // namespace longhaul::roadtrip
