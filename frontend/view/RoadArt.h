#pragma once

#include "frontend/view/ArtContext.h"

namespace longhaul::engine {
class GameObject;
}

namespace longhaul::frontend {

// The road trip's art, drawn from shapes: the sky and sun, five parallax layers (mountains,
// hills, a town, trees, the verge with the far road), the road with its lane marks, the car,
// clouds, passing vehicles in their tint, the saucer and the pedals.
class RoadArt {
 public:
  static void Background(ArtContext& ctx, Box canvas);
  static void Sky(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Layer(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Road(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void LaneMarks(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Car(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Wheel(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void BrakeLight(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Cloud(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Van(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Sedan(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Ufo(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Pedal(ArtContext& ctx, const engine::GameObject& object, Box box);
};

}  // namespace longhaul::frontend
