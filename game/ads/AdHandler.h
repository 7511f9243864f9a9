#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Published.h"
#include "engine/Types.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Image;
}  // namespace longhaul::engine

namespace longhaul::ads {

// The ad menu of the voyage and the timed ad bonus that a completed advert switches on: it
// opens and closes the menu, counts the bonus down every frame, shows what is left of it and
// ends it. It also starts the ad service under its own game identifier.
class AdHandler final : public engine::Component, public engine::Published<AdHandler> {
  LONGHAUL_COMPONENT(AdHandler)
 public:

  // Seconds of bonus one completed advert gives.
  static constexpr float kBonusSeconds = 180.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void ShowAdMenu();
  void CloseAdMenu();
  // The icon in its colour for a running bonus.
  void TintIconActive();

  engine::Button* openAdMenuButton = nullptr;
  engine::Button* showAdButton = nullptr;
  engine::Button* closeAdMenuButton = nullptr;
  engine::GameObject* adMenu = nullptr;
  engine::GameObject* fader = nullptr;
  engine::GameObject* adship = nullptr;
  engine::Image* adProgressBar = nullptr;
  engine::Image* adThrustOne = nullptr;
  engine::Image* adThrustTwo = nullptr;
  engine::Image* iconAd = nullptr;
  engine::Color adIconActive;
  engine::Color adIconInactive;

  // Settings of the ad network, from the scene's content.
  std::string gameId;
  bool testMode = false;

 private:
  void AdCheck();
  void ButtonUpdate();
};

}  // namespace longhaul::ads
