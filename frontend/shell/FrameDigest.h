#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// A painter that draws nothing and sums up what it was asked to draw: two frames with the same
// digest look the same, so a front end that drew the first need not draw the second (a standing
// car, a still panel). Text is measured by the real painter (which follows the digest's
// transforms, and must be ready to measure a frame), so the layout is the one drawn; a picture
// counts by its key, area and placement, never by running its art.
class FrameDigest final : public Painter {
 public:
  explicit FrameDigest(Painter& measurer) : measurer_(measurer) {}

  // A new frame, of this output size in pixels.
  void Begin(int width, int height);
  std::uint64_t value() const { return hash_; }

  void FillRect(Box box, Rgba color) override;
  void FillRoundedRect(Box box, float radius, Rgba color) override;
  void FillGradient(Box box, float radius, Rgba top, Rgba bottom) override;
  void FillShadow(Box box, float radius, float blur, Rgba color) override;
  void FillEllipse(Point centre, float rx, float ry, Rgba color) override;
  void FillPolygon(std::span<const Point> points, Rgba color) override;
  void StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians, Rgba color) override;
  ImageId CreateImage(int width, int height, std::span<const std::uint32_t> rgba) override;
  void DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) override;
  void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at) override;
  void DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll, const PictureArt& art) override;
  FontMetrics Metrics(const TextStyle& style) override { return measurer_.Metrics(style); }
  float TextWidth(std::string_view utf8, const TextStyle& style) override { return measurer_.TextWidth(utf8, style); }
  void DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) override;
  void PushClip(Box box) override;
  void PopClip() override;
  void PushTransform(float dx, float dy, float scale) override;
  void PopTransform() override;
  void PushOpacity(float opacity) override;
  void PopOpacity() override;

 private:
  void Bytes(const void* data, std::size_t size);
  void Op(int op) { Bytes(&op, sizeof op); }
  void Of(float v) { Bytes(&v, sizeof v); }
  void Of(Rgba c) { Bytes(&c, sizeof c); }
  void Of(Box b) { Bytes(&b, sizeof b); }
  void Of(Point p) { Bytes(&p, sizeof p); }
  void Of(std::string_view s);
  void Of(const PictureKey& key);

  Painter& measurer_;
  std::uint64_t hash_ = 0;
};

}  // namespace longhaul::frontend
