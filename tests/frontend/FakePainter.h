#pragma once

#include <string>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::testing {

// A painter with fixed-width type that draws nothing and remembers the text it was asked for:
// what the view lays out and where, without a window.
class FakePainter final : public frontend::Painter {
 public:
  struct TextCall {
    frontend::Point at;
    std::string text;
    frontend::TextStyle style;
  };
  std::vector<TextCall> texts;

  void FillRect(frontend::Box, frontend::Rgba) override {}
  void FillRoundedRect(frontend::Box, float, frontend::Rgba) override {}
  void FillGradient(frontend::Box, float, frontend::Rgba, frontend::Rgba) override {}
  void FillShadow(frontend::Box, float, float, frontend::Rgba) override {}
  void FillEllipse(frontend::Point, float, float, frontend::Rgba) override { ++ellipses; }
  void FillPolygon(std::span<const frontend::Point>, frontend::Rgba) override {}
  void StrokeArc(frontend::Point, float, float, float, float, frontend::Rgba) override {}
  frontend::ImageId CreateImage(int, int, std::span<const std::uint32_t>) override { return images++; }
  void DrawImage(frontend::ImageId, frontend::Box, frontend::ImageWindow, frontend::Rgba) override {}
  // Pictures are drawn through on the spot, so what they hold is seen as if drawn directly.
  void DrawPicture(const frontend::PictureKey& key, frontend::Box, const frontend::PictureArt& art,
                   const frontend::PicturePlacement&) override {
    ++pictures;
    pictureKeys.push_back(key.name);
    art(*this);
  }
  void DrawScrollingPicture(const frontend::PictureKey&, frontend::Box, float, float,
                            const frontend::PictureArt& art) override {
    ++pictures;
    art(*this);
  }
  frontend::FontMetrics Metrics(const frontend::TextStyle& s) override { return {s.size * 0.8f, s.size * 0.2f, s.size * 1.2f}; }
  float TextWidth(std::string_view text, const frontend::TextStyle& s) override {
    return static_cast<float>(text.size()) * s.size * 0.5f;
  }
  void DrawText(frontend::Point at, std::string_view text, const frontend::TextStyle& s) override {
    texts.push_back({at, std::string(text), s});
  }
  void PushClip(frontend::Box) override {}
  void PopClip() override {}
  void PushTransform(float, float, float) override {}
  void PopTransform() override {}
  void PushOpacity(float) override {}
  void PopOpacity() override {}

  int images = 0;
  int pictures = 0;
  int ellipses = 0;
  std::vector<std::string> pictureKeys;
};

}  // namespace longhaul::testing
