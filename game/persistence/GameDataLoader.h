#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::services {

// Ties loading and saving to the application lifecycle. It sits on the first object of scene 0,
// so it wakes, and loads, before any other component reads the store in its own wake.
class GameDataLoader final : public engine::Component, public engine::Published<GameDataLoader> {
  LONGHAUL_COMPONENT(GameDataLoader)
 public:
  void Awake() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Bound to the confirm button of the dialog only. The scene reload that follows saves the new
  // records (this component's OnDisable) before the new scene loads them.
  void Reset();
  void Prestige();
  // The same prestige, its restore point named for what asked for it ("leap").
  void Prestige(std::string_view reason);

  // The time stamp and the five files, as every save moment writes them; hosts also call it for
  // an autosave. False when the save failed; the log says why.
  bool StampAndSave();

 private:
  void BackToStarting();
};

}  // namespace longhaul::services
