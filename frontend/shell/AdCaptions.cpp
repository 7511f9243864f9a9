/*
 * Builds the captions that replace those of advert buttons, keyed by the button's game object:
 * first the house adverts' waits, then the running bonus, which overwrites a wait on the same
 * button.
 */
#include "frontend/shell/AdCaptions.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "frontend/shell/HouseAdService.h"
#include "game/ads/AdHandler.h"
#include "game/core/StorageService.h"

namespace longhaul::frontend {

std::string AdCaptions::BonusCaption(double secondsLeft) {
  // Clamping first keeps the cast in range. Rounding up shows 0.3 seconds as 0:01, and 64.2
  // becomes 65, written 1:05.
  const long long whole = static_cast<long long>(std::ceil(std::clamp(secondsLeft, 0.0, 1e6)));
  const std::string ss = std::to_string(whole % 60);
  return "x2 <size=70%>" + std::to_string(whole / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss + "</size>";
}

std::map<const engine::GameObject*, std::string> AdCaptions::For(const engine::Scene& scene,
                                                                 const HouseAdService* houseAds) {
  std::map<const engine::GameObject*, std::string> captions;
  if (houseAds) captions = houseAds->WaitCaptions(scene);
  const ads::AdHandler* handler = ads::AdHandler::instance;
  // The handler is a global, so its button counts only if it belongs to the scene asked about.
  if (handler && handler->openAdMenuButton && &handler->gameObject().scene() == &scene) {
    const auto stuff = services::StorageService::Stuff();
    if (stuff->IsAdActive() && stuff->AdTimer() > 0)
      captions[&handler->openAdMenuButton->gameObject()] = BonusCaption(stuff->AdTimer());
  }
  return captions;
}

}  // namespace longhaul::frontend
