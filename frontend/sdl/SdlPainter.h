#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "frontend/sdl/GlyphCache.h"
#include "frontend/sdl/CairoPainter.h"
#include "frontend/sdl/DrawQueue.h"
#include "frontend/sdl/PictureCoverage.h"
#include "frontend/view/PaintStacks.h"
#include "frontend/view/Painter.h"

namespace longhaul::frontend::sdl {

// The painter of the desktop window: art is rasterised once by Cairo into pictures kept as SDL
// textures, and a frame is those textures copied into place; text comes from the glyph cache,
// and the logical canvas is scaled into the window with letterboxing. A shape drawn outside a
// picture becomes a small picture of its own, kept by its size and outline (white, so any
// colour and opacity tint it), and a tiny round one is a shared disc scaled to size.
class SdlPainter final : public Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, GlyphCache& glyphs);
  ~SdlPainter() override;

  // Fits the canvas into an output of this many pixels; returns where it went.
  void BeginFrame(int outputWidth, int outputHeight);
  // Measures text for a frame of this size without drawing one (the frame's digest is taken
  // first): the transforms pushed since then measure as they would draw.
  void BeginMeasuring(int outputWidth, int outputHeight);
  // Draws what is still batched.
  void EndFrame();
  // The canvas point under a pixel of the output (for pointers).
  Point ToCanvas(float px, float py) const;
  SDL_Rect canvasPixels() const { return canvasPixels_; }
  // Every texture this painter and its glyph cache have made since start.
  std::uint64_t texturesMade() const { return imagesMade_ + picturesMade_ + glyphs_.texturesMade(); }
  // Pictures rasterised since start: made, or redrawn for a new state.
  std::uint64_t picturesDrawn() const { return picturesDrawn_; }
  std::size_t picturesKept() const { return pictures_.size(); }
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
  void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at = {}) override;
  void DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll,
                            const PictureArt& art) override;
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
  struct Picture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t state = 0;
    std::uint64_t lastFrame = 0;
    // The parts that are opaque, copied without blending, and those blended; clear ones are
    // not drawn.
    std::vector<CoveredRect> cover;
  };
  SDL_Color Sdl(Rgba c) const;
  int PixelSize(float size) const;
  void ApplyClip();
  // The picture under `id`, rasterised by `draw` (given a painter over the picture's pixels, of
  // `scale` pixels a unit with `origin` at the top left) if it is new or its state changed. With
  // a `colour`, the white art is drawn in that colour and opacity.
  Picture* Ensure(const std::string& id, std::uint64_t state, int w, int h, Point origin, float scale,
                  const PictureArt& draw, const SDL_Color* colour = nullptr);
  // Copies a picture to a box in pixels, tinted, turned about a pixel pivot when asked.
  void Present(const Picture& picture, SDL_FRect to, SDL_Color tint, float degrees = 0, SDL_FPoint pivot = {});
  // A shape outside any picture, already in pixels: its white picture, tinted into place. The
  // outline is what `draw` paints in pixel units within `bounds`.
  void Shape(std::string id, SDL_FRect bounds, SDL_Color tint, const PictureArt& draw);
  // Pictures not shown for a while go, and the oldest go while they hold too much memory.
  void Evict();

  SDL_Renderer* renderer_;
  GlyphCache& glyphs_;
  DrawQueue queue_;
  PaintTransform base_;
  TransformStack transforms_;
  OpacityStack opacity_;
  std::vector<SDL_Rect> clips_;
  SDL_Rect canvasPixels_{0, 0, 0, 0};
  std::vector<SDL_Texture*> images_;
  std::vector<ImagePixels> imagePixels_;
  std::uint64_t imagesMade_ = 0;
  std::unordered_map<std::string, Picture> pictures_;
  // The frames a shape was first and last shown in a tint, by shape and tint.
  struct TintSeen {
    std::uint64_t first = 0, last = 0;
  };
  std::unordered_map<std::string, TintSeen> tintsSeen_;
  std::size_t pictureBytes_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t picturesMade_ = 0, picturesDrawn_ = 0;
};

}  // namespace longhaul::frontend::sdl
