#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the ad service start-up, the ad menu with its rewarded advert, and the garage's advert offer.
void BuildAds(SceneContext& ctx);

}  // namespace longhaul::scene
