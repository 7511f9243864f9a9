#pragma once

#include <optional>
#include <string_view>

#include "engine/Palette.h"
#include "engine/Types.h"
#include "frontend/view/Painter.h"

// The palette (engine/Palette.h) as the painter takes it, and one type scale for the three modes.
namespace longhaul::frontend::palette {

constexpr Rgba Of(engine::Swatch s) { return {s.r, s.g, s.b, s.a}; }

constexpr Rgba kInk = Of(engine::palette::kInk);
constexpr Rgba kPaper = Of(engine::palette::kPaper);
constexpr Rgba kMoney = Of(engine::palette::kMoney);
constexpr Rgba kGo = Of(engine::palette::kGo);
constexpr Rgba kStop = Of(engine::palette::kStop);
constexpr Rgba kResearch = Of(engine::palette::kResearch);
constexpr Rgba kDisabled = Of(engine::palette::kDisabled);
constexpr Rgba kSkyTop = Of(engine::palette::kSkyTop);
constexpr Rgba kSkyHorizon = Of(engine::palette::kSkyHorizon);
constexpr Rgba kHillFar = Of(engine::palette::kHillFar);
constexpr Rgba kHillMid = Of(engine::palette::kHillMid);
constexpr Rgba kHillNear = Of(engine::palette::kHillNear);
constexpr Rgba kRoad = Of(engine::palette::kRoad);
constexpr Rgba kLaneMark = Of(engine::palette::kLaneMark);
constexpr Rgba kKerb = Of(engine::palette::kKerb);
constexpr Rgba kSpaceTop = Of(engine::palette::kSpaceTop);
constexpr Rgba kSpaceBottom = Of(engine::palette::kSpaceBottom);
constexpr Rgba kFlameCore = Of(engine::palette::kFlameCore);
constexpr Rgba kFlameTip = Of(engine::palette::kFlameTip);
constexpr Rgba kClickerBack = Of(engine::palette::kClickerBack);
constexpr Rgba kCard = Of(engine::palette::kCard);
constexpr Rgba kTapTarget = Of(engine::palette::kTapTarget);
constexpr Rgba kDarkCard = Of(engine::palette::kDarkCard);
constexpr Rgba kShadow = Of(engine::palette::kShadow);
// Behind text drawn over scenery (a reward, the house advert's label): the ink, nearly opaque,
// so the accents on it read at 4.5:1 or better whatever is behind.
constexpr Rgba kTextPlate{0x1F, 0x24, 0x30, 0xEB};

// Type scale, in canvas units.
constexpr float kTypeBig = 88;
constexpr float kTypeReadout = 56;
constexpr float kTypeLabel = 40;
constexpr float kTypeSmall = 30;

// Corner radius of cards and panels, and of buttons.
constexpr float kPanelRadius = 28;
constexpr float kButtonRadius = 22;

Rgba FromEngine(engine::Color c);
Rgba WithAlpha(Rgba c, float alpha);   // alpha 0..1 replaces the colour's own
Rgba Fade(Rgba c, float factor);       // multiplies the colour's alpha
Rgba Mix(Rgba a, Rgba b, float t);     // t = 0 gives a, 1 gives b
Rgba Lighten(Rgba c, float amount);    // towards white
Rgba Darken(Rgba c, float amount);     // towards black
float Luminance(Rgba c);               // 0 dark .. 1 light
// "#rrggbb", "#rrggbbaa" or one of the colour names rich text knows ("red", "white", ...).
std::optional<Rgba> ParseColor(std::string_view text);

}  // namespace longhaul::frontend::palette
