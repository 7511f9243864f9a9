/*
 * Keeps the popup's watch button disabled until the base class reports a loaded advert through
 * Ready, then settles a completed view with the garage through Reward.
 */
#include "game/ads/GarageAdOffer.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "game/roadtrip/GarageManager.h"

namespace longhaul::ads {

void GarageAdOffer::Awake() { LONGHAUL_WIRED(watchButton).interactable = false; }

std::vector<const engine::GameObject*> GarageAdOffer::PlacementButtons() const {
  std::vector<const engine::GameObject*> buttons;
  if (watchButton) buttons.push_back(&watchButton->gameObject());
  // Looked up by child name, so renaming Panel or AdButton in the scene quietly drops this button
  // from the list.
  if (const engine::GameObject* panel = garage ? garage->gameObject().FindChild("Panel") : nullptr)
    if (const engine::GameObject* open = panel->FindChild("AdButton")) buttons.push_back(open);
  return buttons;
}

void GarageAdOffer::Ready(engine::Button& watch) { watch.interactable = true; }

void GarageAdOffer::Reward() {
  roadtrip::GarageManager& offer = LONGHAUL_WIRED(garage);
  offer.GetRewards();
  offer.HideAdPopup();
}

}  // namespace longhaul::ads
