#pragma once

#include <cstdint>

#include "engine/Types.h"

// The one palette of the three modes (see ART.md beside the design notes): the scene builders
// colour their objects from it and the front end draws its own art from it, so a colour is
// written once. Swatches are bytes as the artist picked them; `color()` is the engine's colour.
namespace longhaul::engine {

struct Swatch {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  constexpr Color color() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
  constexpr Swatch WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  friend bool operator==(Swatch, Swatch) = default;
};

}  // namespace longhaul::engine

namespace longhaul::engine::palette {

// Ink, paper and the accents.
constexpr Swatch kInk{0x1F, 0x24, 0x30, 0xFF};
constexpr Swatch kInkGrey{0x59, 0x61, 0x73, 0xFF};    // secondary text on light cards
constexpr Swatch kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Swatch kPaper{0xFF, 0xFF, 0xFF, 0xEB};      // white at 92 %
constexpr Swatch kMoney{0xF5, 0xB7, 0x00, 0xFF};
constexpr Swatch kGo{0x3D, 0xBE, 0x6B, 0xFF};
constexpr Swatch kStop{0xE5, 0x48, 0x4D, 0xFF};
constexpr Swatch kResearch{0x4C, 0x8D, 0xFF, 0xFF};
constexpr Swatch kDisabled{0x9A, 0xA3, 0xAF, 0xFF};
constexpr Swatch kNotice{0xFF, 0xD9, 0x33, 0xFF};     // the text of a warning notice

// Surfaces.
constexpr Swatch kCard{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Swatch kDarkCard{0x14, 0x1A, 0x3A, 0xE6};
constexpr Swatch kPanelLight{0xF7, 0xFA, 0xFF, 0xF7};
constexpr Swatch kPanelDark{0x1C, 0x24, 0x4F, 0xF5};
constexpr Swatch kRowFill{0xF1, 0xF4, 0xF8, 0xFF};    // a row on a light panel
constexpr Swatch kDim{0x00, 0x00, 0x00, 0x8C};        // behind a menu
constexpr Swatch kDebugBack{0x00, 0x00, 0x00, 0xCC};
constexpr Swatch kShadow{0x10, 0x18, 0x30, 0x40};

// The road trip.
constexpr Swatch kSkyTop{0x8E, 0xC5, 0xFC, 0xFF};
constexpr Swatch kSkyHorizon{0xE0, 0xF4, 0xFF, 0xFF};
constexpr Swatch kSun{0xFF, 0xF2, 0xCC, 0xFF};
constexpr Swatch kHillFar{0x9E, 0xD3, 0x9A, 0xFF};
constexpr Swatch kHillMid{0x6B, 0xBF, 0x59, 0xFF};
constexpr Swatch kHillNear{0x4E, 0x9A, 0x43, 0xFF};
constexpr Swatch kRoad{0x3A, 0x3F, 0x47, 0xFF};
constexpr Swatch kRoadStrip{0x40, 0x40, 0x45, 0xFF};  // the scrolling strip under the road's art
constexpr Swatch kLaneMark{0xF4, 0xF4, 0xF4, 0xFF};
constexpr Swatch kLaneStrip{0xF2, 0xF2, 0xD9, 0xFF};  // the scrolling strip under the lane marks
constexpr Swatch kKerb{0xD9, 0xD9, 0xD9, 0xFF};
// The parallax strips under the layers' art, farthest first, for a front end without that art.
constexpr Swatch kLayerMountains{0x59, 0x73, 0xB3, 0xFF};
constexpr Swatch kLayerHills{0x4D, 0x66, 0x8C, 0xFF};
constexpr Swatch kLayerTown{0x40, 0x73, 0x59, 0xFF};
constexpr Swatch kLayerTrees{0x4D, 0x8C, 0x4D, 0xFF};
constexpr Swatch kLayerVerge{0x66, 0x99, 0x4D, 0xFF};
constexpr Swatch kTyre{0x1A, 0x1A, 0x1A, 0xFF};
constexpr Swatch kBrakeLight{0xFF, 0x00, 0x00, 0xFF};

// The space voyage.
constexpr Swatch kSpaceTop{0x0B, 0x10, 0x26, 0xFF};
constexpr Swatch kSpaceBottom{0x1B, 0x23, 0x50, 0xFF};
constexpr Swatch kSpaceCard = kSpaceBottom.WithAlpha(0xEB);
constexpr Swatch kHull{0xDB, 0xE3, 0xF2, 0xFF};
constexpr Swatch kFlameCore{0xFF, 0x8A, 0x3D, 0xFF};
constexpr Swatch kFlameTip{0xFF, 0xD1, 0x66, 0xFF};

// The clicker.
constexpr Swatch kClickerBack{0xFF, 0xF4, 0xE0, 0xFF};
constexpr Swatch kTapTarget{0xFF, 0x6B, 0x6B, 0xFF};

}  // namespace longhaul::engine::palette
