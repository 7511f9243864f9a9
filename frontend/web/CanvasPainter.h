#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::frontend::web {

// The painter of the browser page. Shapes are not drawn here: each call becomes a few numbers
// in one buffer a frame, which the page replays on its Canvas 2D in a single pass, so a frame
// crosses into JavaScript once rather than once a shape. Transforms, opacity and clips are
// worked out here as the desktop painter does, so the page only ever sees final canvas units,
// final alpha and a clip box.
class CanvasPainter final : public Painter {
 public:
  // What each number after an opcode means is written beside it in the page's replay.
  enum Op : int {
    kRect = 1,
    kRoundedRect,
    kGradient,
    kShadow,
    kEllipse,
    kPolygon,
    kArc,
    kImage,
    kText,
    kClip,
  };

  // Widths of a run of text in canvas units, from the page's own fonts (measured once a string).
  using Measure = std::function<float(std::string_view utf8, bool bold, float size)>;
  // A picture handed to the page; returns the page's id for it.
  using MakeImage = std::function<ImageId(int width, int height, std::span<const std::uint32_t> rgba)>;

  CanvasPainter(Measure measure, MakeImage makeImage);

  void BeginFrame();
  // The frame's numbers and the text they point into (offset and length in bytes).
  const std::vector<float>& commands() const { return commands_; }
  const std::string& text() const { return text_; }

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

  // The same DejaVu faces as the desktop, in ems of the font size.
  static constexpr float kAscent = 0.928f, kDescent = 0.236f, kLineHeight = 1.164f;

 private:
  struct Xf {
    float dx = 0, dy = 0, s = 1;
    Point Apply(Point p) const { return {p.x * s + dx, p.y * s + dy}; }
  };
  // False when nothing drawn now could show (an empty clip, no opacity left).
  bool Begin(int op, Rgba color);
  void Put(float value) { commands_.push_back(value); }
  void PutColor(Rgba color);
  void PutBox(Box box);

  Measure measure_;
  MakeImage makeImage_;
  std::vector<float> commands_;
  std::string text_;
  std::vector<Xf> transforms_{Xf{}};
  std::vector<float> opacity_{1.0f};
  std::vector<Box> clips_;
  // The clip the page has now; it changes only when a drawing needs another.
  bool pageClipped_ = false;
  Box pageClip_;
  std::unordered_map<std::string, float> widths_;
};

}  // namespace longhaul::frontend::web
