#pragma once

#include <functional>
#include <span>
#include <vector>

#include <SDL.h>

#include "frontend/view/Painter.h"

namespace longhaul::frontend::sdl {

// Turns filled shapes, already in pixels, into triangles for SDL_RenderGeometry. Every edge gets
// a fringe that fades to transparent over `feather` pixels: one pixel smooths the edge, more
// makes a soft shadow.
class Tessellator {
 public:
  using ColorAt = std::function<SDL_Color(SDL_FPoint)>;

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  // A simple polygon, either winding, convex or not.
  void FillPolygon(std::span<const SDL_FPoint> outline, const ColorAt& color, float feather);
  // A rounded box whose edge fades out over `blur` pixels, centred on the edge; a box smaller
  // than its blur stays a soft spot instead of turning inside out.
  // Returns where it is at full strength: a rounded box and the colour there.
  struct SoftInside {
    SDL_FRect box;
    float radius;
    SDL_Color color;
  };
  SoftInside SoftRoundedRect(SDL_FRect r, float radius, float blur, SDL_Color color);
  // A band between radii along an arc.
  void StrokeArc(SDL_FPoint centre, float radius, float thickness, float from, float to, SDL_Color color,
                 float feather);

  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  // Outlines, in pixels.
  static void RoundedRect(std::vector<SDL_FPoint>& out, SDL_FRect r, float radius, int segments = -1);
  static void Ellipse(std::vector<SDL_FPoint>& out, SDL_FPoint c, float rx, float ry);

 private:
  int Add(SDL_FPoint p, SDL_Color c);
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace longhaul::frontend::sdl
