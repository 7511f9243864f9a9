#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AdService.h"

namespace longhaul::engine {
class Engine;
class GameObject;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::frontend {

// The desktop's ad network is the game itself: a house advert that the window draws as an
// overlay with a five-second countdown and a close button. Closing after the countdown
// completes the view, closing before it skips it. It never touches the network. Every answer
// reaches the game on the main loop through the engine's delays, and is dropped when the
// component that asked has gone.
//
// Like a network's frequency cap, a placement (the object that asks) fills at most once per
// interval: after a completed view its next load is answered only when the interval is over,
// so a five-second advert cannot outpay the road.
class HouseAdService final : public engine::AdService {
 public:
  static constexpr double kAnswerMilliseconds = 250;
  static constexpr float kCountdownSeconds = 5;

  static constexpr double kDefaultIntervalSeconds = 300;

  explicit HouseAdService(engine::Engine& engine, double intervalSeconds = kDefaultIntervalSeconds)
      : engine_(&engine), interval_(intervalSeconds) {}

  void Initialize(const engine::Component& owner, const std::string& gameId, bool testMode,
                  engine::AdInitializationCallbacks callbacks) override;
  void Load(const engine::Component& owner, const std::string& adUnitId, engine::AdLoadCallbacks callbacks) override;
  void Show(const engine::Component& owner, const std::string& adUnitId, engine::AdShowCallbacks callbacks) override;

  // The countdown and the interval run on the window's real time.
  void Tick(float seconds);
  // How long until the placement of owner fills again; zero when it may show now.
  double SecondsUntilNext(const engine::Component& owner) const;
  // "Next in 4:32": what a waiting placement's buttons say instead of their caption.
  static std::string WaitCaption(double seconds);
  // The buttons of the scene's placements that wait now, each with its wait caption: the ad
  // menu's watch button, the garage popup's and the garage's button that opens the popup.
  std::map<const engine::GameObject*, std::string> WaitCaptions(const engine::Scene& scene) const;
  bool showing() const { return showing_.has_value(); }
  float secondsLeft() const { return showing_ ? showing_->left : 0; }
  // Which picture the advert shows; changes with each advert.
  int creative() const { return creative_; }
  // The player closes the advert: completed once the countdown is over, skipped before.
  void Close();
  // The player taps the picture.
  void Click();

 private:
  struct Showing {
    const engine::Component* owner;
    std::weak_ptr<void> alive;
    std::string adUnitId;
    engine::AdShowCallbacks callbacks;
    std::string placement;
    float left = kCountdownSeconds;
    bool clicked = false;
  };
  struct PendingLoad {
    const engine::Component* owner;
    std::weak_ptr<void> alive;
    std::string placement, adUnitId;
    engine::AdLoadCallbacks callbacks;
  };
  static std::string PlacementOf(const engine::Component& owner);
  double Wait(const std::string& placement) const;
  // Runs call on the main loop for owner, unless owner has gone by now.
  void Answer(const engine::Component* owner, const std::weak_ptr<void>& alive, double ms, std::function<void()> call);

  engine::Engine* engine_;
  std::optional<Showing> showing_;
  int creative_ = 0;
  double interval_;
  double now_ = 0;
  // When each placement may fill again, in the seconds of now_.
  std::map<std::string, double> nextFill_;
  std::vector<PendingLoad> pending_;
};

}  // namespace longhaul::frontend
