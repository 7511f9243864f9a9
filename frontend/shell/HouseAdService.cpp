#include "frontend/shell/HouseAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace longhaul::frontend {

void HouseAdService::Answer(const engine::Component* owner, const std::weak_ptr<void>& alive, double ms,
                            std::function<void()> call) {
  if (!owner || alive.expired()) return;
  engine_->Delay(*owner, ms, std::move(call));
}

void HouseAdService::Initialize(const engine::Component& owner, const std::string&, bool,
                                engine::AdInitializationCallbacks callbacks) {
  Answer(&owner, owner.aliveToken(), kAnswerMilliseconds, [cb = std::move(callbacks)] {
    if (cb.complete) cb.complete();
  });
}

void HouseAdService::Load(const engine::Component& owner, const std::string& adUnitId,
                          engine::AdLoadCallbacks callbacks) {
  Answer(&owner, owner.aliveToken(), kAnswerMilliseconds, [cb = std::move(callbacks), adUnitId] {
    if (cb.loaded) cb.loaded(adUnitId);
  });
}

void HouseAdService::Show(const engine::Component& owner, const std::string& adUnitId,
                          engine::AdShowCallbacks callbacks) {
  if (showing_) {
    Answer(&owner, owner.aliveToken(), 0, [cb = std::move(callbacks), adUnitId] {
      if (cb.failed) cb.failed(adUnitId, engine::AdShowError::AlreadyShowing, "An advert is already showing");
    });
    return;
  }
  ++creative_;
  showing_ = Showing{&owner, owner.aliveToken(), adUnitId, callbacks, kCountdownSeconds, false};
  Answer(&owner, owner.aliveToken(), 0, [started = callbacks.started, adUnitId] {
    if (started) started(adUnitId);
  });
}

void HouseAdService::Tick(float seconds) {
  if (!showing_) return;
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  showing_->left = std::max(0.0f, showing_->left - seconds);
}

void HouseAdService::Close() {
  if (!showing_) return;
  Showing s = std::move(*showing_);
  showing_.reset();
  const auto state = s.left <= 0 ? engine::AdCompletionState::Completed : engine::AdCompletionState::Skipped;
  Answer(s.owner, s.alive, 0, [completed = s.callbacks.completed, unit = s.adUnitId, state] {
    if (completed) completed(unit, state);
  });
}

void HouseAdService::Click() {
  if (!showing_ || showing_->clicked) return;
  showing_->clicked = true;
  Answer(showing_->owner, showing_->alive, 0, [clicked = showing_->callbacks.clicked, unit = showing_->adUnitId] {
    if (clicked) clicked(unit);
  });
}

}  // namespace longhaul::frontend
