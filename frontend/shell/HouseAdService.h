#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/AdService.h"

namespace longhaul::engine {
class Engine;
}

namespace longhaul::frontend {

// The desktop's ad network is the game itself: a house advert that the window draws as an
// overlay with a five-second countdown and a close button. Closing after the countdown
// completes the view, closing before it skips it. It never touches the network. Every answer
// reaches the game on the main loop through the engine's delays, and is dropped when the
// component that asked has gone.
class HouseAdService final : public engine::AdService {
 public:
  static constexpr double kAnswerMilliseconds = 250;
  static constexpr float kCountdownSeconds = 5;

  explicit HouseAdService(engine::Engine& engine) : engine_(&engine) {}

  void Initialize(const engine::Component& owner, const std::string& gameId, bool testMode,
                  engine::AdInitializationCallbacks callbacks) override;
  void Load(const engine::Component& owner, const std::string& adUnitId, engine::AdLoadCallbacks callbacks) override;
  void Show(const engine::Component& owner, const std::string& adUnitId, engine::AdShowCallbacks callbacks) override;

  // The countdown runs on the window's real time.
  void Tick(float seconds);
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
    float left = kCountdownSeconds;
    bool clicked = false;
  };
  // Runs call on the main loop for owner, unless owner has gone by now.
  void Answer(const engine::Component* owner, const std::weak_ptr<void>& alive, double ms, std::function<void()> call);

  engine::Engine* engine_;
  std::optional<Showing> showing_;
  int creative_ = 0;
};

}  // namespace longhaul::frontend
