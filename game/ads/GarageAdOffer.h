#pragma once

#include <string>

#include "engine/AdService.h"
#include "engine/Component.h"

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
class GarageAdOffer final : public engine::Component {
  LONGHAUL_COMPONENT(GarageAdOffer)
 public:
  static constexpr double kFirstLoadDelayMilliseconds = 2000;

  void Awake() override;
  void Start() override;

  void LoadAd();
  void ShowAd();

  void OnAdLoaded(const std::string& adUnitId);
  void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message);
  void OnShowComplete(const std::string& adUnitId, engine::AdCompletionState state);
  void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message);

  engine::Button* watchButton = nullptr;
  engine::Text* buttonText = nullptr;
  roadtrip::GarageManager* garage = nullptr;
  // Setting: the rewarded unit the offer plays.
  std::string adUnitId = "Rewarded_Android";

 private:
  engine::AdLoadCallbacks LoadListener();
  engine::AdShowCallbacks ShowListener();
};

}  // namespace longhaul::ads
