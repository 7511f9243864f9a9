#include "scene/ads/AdsBuilder.h"

#include "scene/SceneContext.h"

namespace longhaul::scene {

void BuildAds(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
