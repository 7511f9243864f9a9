#pragma once

#include <string>
#include <vector>

#include "engine/AdService.h"
#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Text;
}  // namespace longhaul::engine

namespace longhaul::ads {

// A place in the game that plays rewarded adverts (the ad menu's watch button, the garage's
// offer): it waits a little for the service to start, loads its unit, enables its watch button
// once the advert is loaded, shows it on a tap and, for a view watched to the end, pays its
// reward and loads the next. The places differ only in their button, their unit and their
// reward.
class RewardedAdPlacement : public engine::Component {
 public:
  // The wait before the first load, so the service has had time to start.
  static constexpr double kFirstLoadDelayMilliseconds = 2000;

  void Start() override;

  void LoadAd();
  void ShowAd();

  // Answers of the ad service.
  void OnAdLoaded(const std::string& adUnitId);
  void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message);
  void OnShowComplete(const std::string& adUnitId, engine::AdCompletionState state);
  void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message);

  // The buttons that stand for this place, which a service may caption while the place waits
  // to fill: its watch button and any button that leads to it. None that is not wired.
  virtual std::vector<const engine::GameObject*> PlacementButtons() const = 0;

  engine::Text* buttonText = nullptr;

 protected:
  virtual engine::Button& WatchButton() = 0;
  virtual const std::string& UnitId() const = 0;
  // The advert is loaded: the watch button may be pressed.
  virtual void Ready(engine::Button& watch) = 0;
  // The view was watched to the end.
  virtual void Reward() = 0;

 private:
  void WaitALittle();
  engine::AdLoadCallbacks LoadListener();
  engine::AdShowCallbacks ShowListener();
};

}  // namespace longhaul::ads
