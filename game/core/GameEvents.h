/*
 * Gives components one shared place to raise and hear events. A sender calls a raising method,
 * which invokes the matching event's listeners; neither side needs to know the other.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace longhaul::core {

// The hub through which the clicker's components tell each other that balances or upgrades
// changed.
class GameEvents final : public engine::Component {
  LONGHAUL_COMPONENT(GameEvents)
 public:
  // Null before a hub has woken and after the current one is destroyed, so check it before use.
  static GameEvents* current;

  ~GameEvents() override;
  // The hub that woke last becomes the current one.
  void Awake() override { current = this; }

  engine::Event<> OnMoneyChanged;
  engine::Event<> OnLiesChanged;
  engine::Event<> OnFearChanged;
  engine::Event<> OnAssCountChanged;
  engine::Event<> OnUpgrade;
  engine::Event<> OnFarCarClicked;
  engine::Event<> OnCloseCarClicked;
  engine::Event<> OnMissionDistancePicked;

  void MoneyChanged() { OnMoneyChanged.Invoke(); }
  void LiesChanged() { OnLiesChanged.Invoke(); }
  void FearChanged() { OnFearChanged.Invoke(); }
  void AssCountChanged() { OnAssCountChanged.Invoke(); }
  void Upgraded() { OnUpgrade.Invoke(); }
  void CloseCarClicked() { OnCloseCarClicked.Invoke(); }
  void FarCarClicked() { OnFarCarClicked.Invoke(); }
  void MissionDistancePicked() { OnMissionDistancePicked.Invoke(); }
};

}  // namespace longhaul::core
