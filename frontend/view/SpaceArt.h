#pragma once

#include "frontend/view/ArtContext.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::frontend {

// The space voyage's art: a star field that drifts, the ship, its thrusters with flames as long
// as the thrust, the trail behind it, and planets.
class SpaceArt {
 public:
  static void Background(ArtContext& ctx, Box canvas);
  static void StarField(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Ship(ArtContext& ctx, const engine::GameObject& object, Box box);
  // The ship's body alone, facing right (the house advert draws it too).
  static void ShipBody(ArtContext& ctx, Box box, Rgba hull);
  static void Thruster(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Planet(ArtContext& ctx, const engine::GameObject& object, Box box);
  // How hard a thruster pushes, 0..1: its particle speed, its image's fill, or the canvas's
  // thrust slider.
  static float ThrustOf(const engine::GameObject& object);
};

}  // namespace longhaul::frontend
