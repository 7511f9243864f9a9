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

 private:
  int SecondsAway();
  double CalculateIncome(double distance);
  void PassGoals();

  double _offlineDistance = 0;
  double _offlineDistancePlus = 0;
};

}  // namespace longhaul::roadtrip
