#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "frontend/sdl/GlyphCache.h"
#include "frontend/sdl/Tessellator.h"
#include "frontend/view/Painter.h"

namespace longhaul::frontend::sdl {

// The painter of the desktop window: shapes become triangles for SDL_RenderGeometry, text comes
// from the glyph cache, and the logical canvas is scaled into the window with letterboxing.
class SdlPainter final : public Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, GlyphCache& glyphs);
  ~SdlPainter() override;

  // Fits the canvas into an output of this many pixels; returns where it went.
  void BeginFrame(int outputWidth, int outputHeight);
  // Draws what is still batched.
  void EndFrame();
  // The canvas point under a pixel of the output (for pointers).
  Point ToCanvas(float px, float py) const;
  SDL_Rect canvasPixels() const { return canvasPixels_; }
  // Every texture this painter and its glyph cache have made since start.
  std::uint64_t texturesMade() const { return imagesMade_ + glyphs_.texturesMade(); }
  float scale() const { return base_.s; }

  void FillRect(Box box, Rgba color) override;
  void FillRoundedRect(Box box, float radius, Rgba color) override;
  void FillGradient(Box box, float radius, Rgba top, Rgba bottom) override;
  void FillShadow(Box box, float radius, float blur, Rgba color) override;
  void FillEllipse(Point centre, float rx, float ry, Rgba color) override;
  void FillPolygon(std::span<const Point> points, Rgba color) override;
  void StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                 Rgba color) override;
  ImageId CreateImage(int width, int height, std::span<const std::uint32_t> rgba) override;
  void DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) override;
  FontMetrics Metrics(const TextStyle& style) override;
  float TextWidth(std::string_view utf8, const TextStyle& style) override;
  void DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) override;
  void PushClip(Box box) override;
  void PopClip() override;
  void PushTransform(float dx, float dy, float scale) override;
  void PopTransform() override;
  void PushOpacity(float opacity) override;
  void PopOpacity() override;

 private:
  struct Xf {
    float dx = 0, dy = 0, s = 1;
    SDL_FPoint Apply(Point p) const { return {p.x * s + dx, p.y * s + dy}; }
  };
  SDL_Color Sdl(Rgba c) const;
  int PixelSize(float size) const;
  // Draws what is batched, and forgets it.
  void Flush();
  // Draws the batch, keeping it (to draw it again under another clip).
  void DrawBatch();
  // The batch, which holds one shape, drawn everywhere but the hole, which is filled with
  // rectangles instead (the shape's colour there: a vertical gradient over gradientY .. + H).
  // The hole lies where the shape is whole. False, and the batch kept, when it is too small.
  bool FillAroundHole(SDL_Rect hole, SDL_Color top, SDL_Color bottom, float gradientY, float gradientH);
  static SDL_Rect Inside(float x0, float y0, float x1, float y1);
  // An axis-aligned box in pixels, from rectangles only: each row takes the colour of a vertical
  // gradient (over gradientY .. + gradientH) at its centre, and the edge rows and columns are as
  // opaque as the box covers them.
  void FillPixelBox(SDL_FRect r, SDL_Color top, SDL_Color bottom, float gradientY, float gradientH);
  void ApplyClip();

  SDL_Renderer* renderer_;
  GlyphCache& glyphs_;
  Tessellator tess_;
  std::vector<SDL_FPoint> outline_;
  Xf base_;
  std::vector<Xf> transforms_;
  std::vector<float> opacity_{1.0f};
  std::vector<SDL_Rect> clips_;
  SDL_Rect canvasPixels_{0, 0, 0, 0};
  std::vector<SDL_Texture*> images_;
  std::uint64_t imagesMade_ = 0;
};

}  // namespace longhaul::frontend::sdl
