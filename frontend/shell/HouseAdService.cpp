/*
 * Plays the part of an advert network with timers alone. Load and Show check the asking object's
 * placement against the time it may fill again; Show then opens the single advert slot, Tick runs
 * its countdown, and Close decides the result and starts the next interval. Loads that come too
 * early wait in a list until Tick finds their interval over. Callbacks go back to the game through
 * Answer, never straight from the call that caused them.
 */
#include "frontend/shell/HouseAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/ads/RewardedAdPlacement.h"

namespace longhaul::frontend {

void HouseAdService::Answer(const engine::Component* owner, const std::weak_ptr<void>& alive, double ms,
                            std::function<void()> call) {
  // The token is checked before the raw pointer is dereferenced, since an advert or a held load
  // can outlast its owner.
  if (!owner || alive.expired()) return;
  engine_->Delay(*owner, ms, std::move(call));
}

void HouseAdService::Initialize(const engine::Component& owner, const std::string&, bool,
                                engine::AdInitializationCallbacks callbacks) {
  Answer(&owner, owner.aliveToken(), kAnswerMilliseconds, [cb = std::move(callbacks)] {
    if (cb.complete) cb.complete();
  });
}

// Keyed by path, not by pointer: components on one object share an interval, and it still holds
// for an object made anew at the same path.
std::string HouseAdService::PlacementOf(const engine::Component& owner) { return owner.gameObject().Path(); }

double HouseAdService::Wait(const std::string& placement) const {
  auto it = nextFill_.find(placement);
  // A placement with no entry has had no completed view and is free at once.
  return it == nextFill_.end() ? 0 : std::max(0.0, it->second - now_);
}

double HouseAdService::SecondsUntilNext(const engine::Component& owner) const { return Wait(PlacementOf(owner)); }

std::string HouseAdService::WaitCaption(double seconds) {
  // Rounded up, so a running wait never reads 0:00: 271.2 seconds become 272 and give "4:32", and
  // 5 give "0:05".
  const long long whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
  const std::string ss = std::to_string(whole % 60);
  return "Next in " + std::to_string(whole / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

std::map<const engine::GameObject*, std::string> HouseAdService::WaitCaptions(const engine::Scene& scene) const {
  std::map<const engine::GameObject*, std::string> captions;
  for (engine::GameObject* object : scene.Objects()) {
    const auto* placement = object->GetComponent<ads::RewardedAdPlacement>();
    if (!placement) continue;
    const double wait = SecondsUntilNext(*placement);
    if (wait <= 0) continue;
    // A button listed by two waiting placements keeps the caption of the later one.
    for (const engine::GameObject* button : placement->PlacementButtons()) captions[button] = WaitCaption(wait);
  }
  return captions;
}

void HouseAdService::Load(const engine::Component& owner, const std::string& adUnitId,
                          engine::AdLoadCallbacks callbacks) {
  std::string placement = PlacementOf(owner);
  // A repeated load for the same placement and unit replaces the held one, so only the latest
  // callbacks are answered.
  if (Wait(placement) > 0) {
    // Held, not refused: the game asks once and waits for the answer.
    std::erase_if(pending_, [&](const PendingLoad& p) { return p.placement == placement && p.adUnitId == adUnitId; });
    pending_.push_back({&owner, owner.aliveToken(), std::move(placement), adUnitId, std::move(callbacks)});
    return;
  }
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
  if (Wait(PlacementOf(owner)) > 0) {
    Answer(&owner, owner.aliveToken(), 0, [cb = std::move(callbacks), adUnitId] {
      if (cb.failed) cb.failed(adUnitId, engine::AdShowError::NotReady, "No advert is ready yet");
    });
    return;
  }
  ++creative_;
  // The callbacks are copied, not moved, because started is still read from them below.
  showing_ = Showing{&owner, owner.aliveToken(), adUnitId, callbacks, PlacementOf(owner), kCountdownSeconds, false};
  Answer(&owner, owner.aliveToken(), 0, [started = callbacks.started, adUnitId] {
    if (started) started(adUnitId);
  });
}

void HouseAdService::Tick(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps; one bad
  // step would spoil now_ for good.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  now_ += seconds;
  if (showing_) showing_->left = std::max(0.0f, showing_->left - seconds);
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (Wait(it->placement) > 0) {
      ++it;
      continue;
    }
    // Moved out before the erase destroys the element; erase then gives the next position to go on
    // from.
    PendingLoad load = std::move(*it);
    it = pending_.erase(it);
    Answer(load.owner, load.alive, 0, [cb = std::move(load.callbacks), unit = load.adUnitId] {
      if (cb.loaded) cb.loaded(unit);
    });
  }
}

void HouseAdService::Close() {
  if (!showing_) return;
  // The slot is emptied before the answer is queued, so showing() is already false when the game
  // hears of it.
  Showing s = std::move(*showing_);
  showing_.reset();
  const auto state = s.left <= 0 ? engine::AdCompletionState::Completed : engine::AdCompletionState::Skipped;
  // Only a completed view starts the interval, counted from the closing: closed at 40 with an
  // interval of 300, the placement fills again at 340. A skipped one may be shown again at once.
  if (state == engine::AdCompletionState::Completed) nextFill_[s.placement] = now_ + interval_;
  Answer(s.owner, s.alive, 0, [completed = s.callbacks.completed, unit = s.adUnitId, state] {
    if (completed) completed(unit, state);
  });
}

void HouseAdService::Click() {
  // One click is reported per advert, and the countdown carries on regardless.
  if (!showing_ || showing_->clicked) return;
  showing_->clicked = true;
  Answer(showing_->owner, showing_->alive, 0, [clicked = showing_->callbacks.clicked, unit = showing_->adUnitId] {
    if (clicked) clicked(unit);
  });
}

}  // namespace longhaul::frontend
