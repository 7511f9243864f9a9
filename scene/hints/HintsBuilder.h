#pragma once

namespace longhaul::scene {

struct SceneContext;

// The first-time hints of every tab, built after the tabs' own objects so they are drawn above
// them (and below any panel that opens).
void BuildHints(SceneContext& ctx);

}  // namespace longhaul::scene
