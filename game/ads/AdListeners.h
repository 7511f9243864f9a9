#pragma once

#include <string>

#include "engine/AdService.h"

// The load and show listeners of a rewarded advert, for any component that answers them with
// the same four handlers (OnAdLoaded, OnAdFailedToLoad, OnShowComplete, OnShowFailure).
namespace longhaul::ads {

template <class Rewarded>
engine::AdLoadCallbacks LoadListenerOf(Rewarded& owner) {
  return {[&owner](const std::string& unit) { owner.OnAdLoaded(unit); },
          [&owner](const std::string& unit, engine::AdLoadError error, const std::string& message) {
            owner.OnAdFailedToLoad(unit, error, message);
          }};
}

template <class Rewarded>
engine::AdShowCallbacks ShowListenerOf(Rewarded& owner) {
  return {{},
          {},
          [&owner](const std::string& unit, engine::AdCompletionState state) { owner.OnShowComplete(unit, state); },
          [&owner](const std::string& unit, engine::AdShowError error, const std::string& message) {
            owner.OnShowFailure(unit, error, message);
          }};
}

}  // namespace longhaul::ads
