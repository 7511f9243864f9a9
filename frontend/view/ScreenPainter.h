#pragma once

#include <string>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::frontend {

// The painter a frame is drawn through: it passes everything on to the platform's painter, keeps
// every run of text at least the screen's readable size (however far a group was scaled down)
// and remembers where each run went, so a test can ask what the frame showed.
class ScreenPainter final : public Painter {
 public:
  struct TextRun {
    std::string text;
    Box box;         // canvas units, after every transform
    float size = 0;  // the font's size, canvas units, after every transform
  };

  ScreenPainter(Painter& inner, float minTextUnits) : inner_(inner), minText_(minTextUnits) {}

  const std::vector<TextRun>& texts() const { return texts_; }
  std::vector<TextRun> TakeTexts() { return std::move(texts_); }

  void FillRect(Box box, Rgba color) override { inner_.FillRect(box, color); }
  void FillRoundedRect(Box box, float radius, Rgba color) override { inner_.FillRoundedRect(box, radius, color); }
  void FillGradient(Box box, float radius, Rgba top, Rgba bottom) override { inner_.FillGradient(box, radius, top, bottom); }
  void FillShadow(Box box, float radius, float blur, Rgba color) override { inner_.FillShadow(box, radius, blur, color); }
  void FillEllipse(Point centre, float rx, float ry, Rgba color) override { inner_.FillEllipse(centre, rx, ry, color); }
  void FillPolygon(std::span<const Point> points, Rgba color) override { inner_.FillPolygon(points, color); }
  void StrokeArc(Point centre, float radius, float thickness, float from, float to, Rgba color) override {
    inner_.StrokeArc(centre, radius, thickness, from, to, color);
  }
  ImageId CreateImage(int width, int height, std::span<const std::uint32_t> rgba) override {
    return inner_.CreateImage(width, height, rgba);
  }
  void DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) override { inner_.DrawImage(image, box, window, tint); }
  void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at) override {
    inner_.DrawPicture(key, area, art, at);
  }
  void DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll, const PictureArt& art) override {
    inner_.DrawScrollingPicture(key, band, period, scroll, art);
  }
  FontMetrics Metrics(const TextStyle& style) override { return inner_.Metrics(Readable(style)); }
  float TextWidth(std::string_view utf8, const TextStyle& style) override { return inner_.TextWidth(utf8, Readable(style)); }
  void DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) override;
  void PushClip(Box box) override;
  void PopClip() override;
  void PushTransform(float dx, float dy, float scale) override;
  void PopTransform() override;
  void PushOpacity(float opacity) override {
    opacity_.push_back(opacity_.back() * opacity);
    inner_.PushOpacity(opacity);
  }
  void PopOpacity() override {
    if (opacity_.size() > 1) opacity_.pop_back();
    inner_.PopOpacity();
  }

 private:
  struct Xf {
    float dx = 0, dy = 0, s = 1;
  };
  TextStyle Readable(const TextStyle& style) const;
  Painter& inner_;
  float minText_;
  std::vector<Xf> xf_{Xf{}};
  std::vector<float> opacity_{1.0f};
  std::vector<Box> clips_;  // canvas units, after the transforms, each inside the one before
  std::vector<TextRun> texts_;
};

}  // namespace longhaul::frontend
