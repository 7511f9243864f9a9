#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <cairo.h>

#include "frontend/view/PaintStacks.h"
#include "frontend/view/Painter.h"

namespace longhaul::frontend::sdl {

// Pixels of a generated image that a picture may draw (RGBA bytes in memory order).
struct ImagePixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgba;
};

// Rasterises a picture's art with Cairo into an image surface of its own: anti-aliased paths,
// gradients and soft shadows, drawn once. Text is measured by the window's painter (so line
// breaks match what is drawn over the picture) but never drawn here.
class CairoPainter final : public Painter {
 public:
  using ImageSource = std::function<const ImagePixels*(ImageId)>;

  // A picture of `width` x `height` pixels whose top left shows canvas point `origin`, at `scale`
  // pixels a canvas unit.
  CairoPainter(int width, int height, Point origin, float scale, Painter& measure, ImageSource images);
  ~CairoPainter() override;
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  bool ok() const;
  // The finished picture, straight (not premultiplied) alpha, one uint32 0xAARRGGBB a pixel.
  std::vector<std::uint32_t> TakeArgb();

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
  void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at) override;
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

  // The path of a rounded box, its radius kept to what the box allows.
  static void RoundedPath(cairo_t* cr, Box box, float radius);

 private:
  void SetColor(Rgba c);
  float Alpha(Rgba c) const { return static_cast<float>(c.a) / 255.0f * opacity_.top(); }

  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  Painter& measure_;
  ImageSource images_;
  // The transform is Cairo's own, saved and restored with its state.
  OpacityStack opacity_;
  // Each push saves the Cairo state; a pop restores the latest, whatever it was.
  int saved_ = 0;
};

}  // namespace longhaul::frontend::sdl
