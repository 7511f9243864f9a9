#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the Clicker canvas: tap targets, balances, the buy card, level progress and the prestige preview.
void BuildClicker(SceneContext& ctx);

}  // namespace longhaul::scene
