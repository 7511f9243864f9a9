#pragma once

#include <optional>
#include <string_view>

#include "engine/Types.h"
#include "frontend/view/Painter.h"

// One palette and one type scale for the three modes (see ART.md beside the design notes).
namespace longhaul::frontend::palette {

constexpr Rgba kInk{0x1F, 0x24, 0x30, 0xFF};
constexpr Rgba kPaper{0xFF, 0xFF, 0xFF, 0xEB};  // white at 92 %
constexpr Rgba kMoney{0xF5, 0xB7, 0x00, 0xFF};
constexpr Rgba kGo{0x3D, 0xBE, 0x6B, 0xFF};
constexpr Rgba kStop{0xE5, 0x48, 0x4D, 0xFF};
constexpr Rgba kResearch{0x4C, 0x8D, 0xFF, 0xFF};
constexpr Rgba kDisabled{0x9A, 0xA3, 0xAF, 0xFF};
constexpr Rgba kSkyTop{0x8E, 0xC5, 0xFC, 0xFF};
constexpr Rgba kSkyHorizon{0xE0, 0xF4, 0xFF, 0xFF};
constexpr Rgba kHillFar{0x9E, 0xD3, 0x9A, 0xFF};
constexpr Rgba kHillMid{0x6B, 0xBF, 0x59, 0xFF};
constexpr Rgba kHillNear{0x4E, 0x9A, 0x43, 0xFF};
constexpr Rgba kRoad{0x3A, 0x3F, 0x47, 0xFF};
constexpr Rgba kLaneMark{0xF4, 0xF4, 0xF4, 0xFF};
constexpr Rgba kKerb{0xD9, 0xD9, 0xD9, 0xFF};
constexpr Rgba kSpaceTop{0x0B, 0x10, 0x26, 0xFF};
constexpr Rgba kSpaceBottom{0x1B, 0x23, 0x50, 0xFF};
constexpr Rgba kFlameCore{0xFF, 0x8A, 0x3D, 0xFF};
constexpr Rgba kFlameTip{0xFF, 0xD1, 0x66, 0xFF};
constexpr Rgba kClickerBack{0xFF, 0xF4, 0xE0, 0xFF};
constexpr Rgba kCard{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kTapTarget{0xFF, 0x6B, 0x6B, 0xFF};
constexpr Rgba kDarkCard{0x14, 0x1A, 0x3A, 0xE6};
constexpr Rgba kShadow{0x10, 0x18, 0x30, 0x40};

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
