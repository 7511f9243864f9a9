#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "game/ads/RewardedAdPlacement.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::ads {

// The ad menu's watch button: loads the rewarded advert, shows it on a tap and switches the ad
// bonus on when it was watched to the end.
class RewardedAdsButton final : public RewardedAdPlacement {
  LONGHAUL_COMPONENT(RewardedAdsButton)
 public:
  void Awake() override;
  void OnDestroy() override;

  // The watch button.
  std::vector<const engine::GameObject*> PlacementButtons() const override;

  engine::Button* _showAdButton = nullptr;
  // Settings: the unit in use is always the first.
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";

  const std::string& adUnitId() const { return _adUnitId; }

 private:
  engine::Button& WatchButton() override { return LONGHAUL_WIRED(_showAdButton); }
  const std::string& UnitId() const override { return _adUnitId; }
  void Ready(engine::Button& watch) override;
  void Reward() override;

  std::string _adUnitId;
  // ShowAd is registered on the button once, however many loads complete, so one tap asks for
  // one show; the handle removes exactly that registration again.
  std::optional<engine::Event<>::Handle> _showHandler;
  std::weak_ptr<void> _buttonAlive;
};

}  // namespace longhaul::ads
