#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/AdService.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace longhaul::engine {
class Button;
class Text;
}  // namespace longhaul::engine

namespace longhaul::ads {

// The ad menu's watch button: loads the rewarded advert, shows it on a tap and switches the ad
// bonus on when it was watched to the end.
class RewardedAdsButton final : public engine::Component {
  LONGHAUL_COMPONENT(RewardedAdsButton)
 public:
  // The wait before the first load, so the service has had time to start.
  static constexpr double kFirstLoadDelayMilliseconds = 2000;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadAd();
  void ShowAd();

  // Answers of the ad service.
  void OnAdLoaded(const std::string& adUnitId);
  void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message);
  void OnShowComplete(const std::string& adUnitId, engine::AdCompletionState state);
  void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message);

  engine::Button* _showAdButton = nullptr;
  engine::Text* buttonText = nullptr;
  // Settings: the unit in use is always the first.
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";

  const std::string& adUnitId() const { return _adUnitId; }

 private:
  void WaitALittle();
  engine::AdLoadCallbacks LoadListener();
  engine::AdShowCallbacks ShowListener();

  std::string _adUnitId;
  // ShowAd is registered on the button once, however many loads complete, so one tap asks for
  // one show; the handle removes exactly that registration again.
  std::optional<engine::Event<>::Handle> _showHandler;
  std::weak_ptr<void> _buttonAlive;
};

}  // namespace longhaul::ads
