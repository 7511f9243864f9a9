#pragma once

#include <string>
#include <vector>

#include "game/ads/RewardedAdPlacement.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::roadtrip {
class GarageManager;
}

namespace longhaul::ads {

// The watch button of the garage's advert popup. It loads and shows a rewarded advert by the
// same rules as the ad menu's button, but a completed advert pays the garage's offer (money
// and a full tank) and closes the popup; it leaves the ship's ad bonus alone. The scene binds
// the button's click to ShowAd; the button is enabled only while an advert is loaded.
class GarageAdOffer final : public RewardedAdPlacement {
  LONGHAUL_COMPONENT(GarageAdOffer)
 public:
  void Awake() override;

  // The popup's watch button, and the garage's button that opens the popup.
  std::vector<const engine::GameObject*> PlacementButtons() const override;

  engine::Button* watchButton = nullptr;
  roadtrip::GarageManager* garage = nullptr;
  // Setting: the rewarded unit the offer plays.
  std::string adUnitId = "Rewarded_Android";

 private:
  engine::Button& WatchButton() override { return LONGHAUL_WIRED(watchButton); }
  const std::string& UnitId() const override { return adUnitId; }
  void Ready(engine::Button& watch) override;
  void Reward() override;
};

}  // namespace longhaul::ads
