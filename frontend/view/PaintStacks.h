#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/view/Painter.h"

// What PushTransform/PopTransform and PushOpacity/PopOpacity build up, kept by one rule for
// every painter: a push works on the top, a value that is no usable number pushes the top again
// (so pushes and pops still pair), and the bottom is never popped.
namespace longhaul::frontend {

// Where canvas units land in a painter's own units (pixels, or the page's): scaled, then moved.
struct PaintTransform {
  float dx = 0, dy = 0, s = 1;
  Point Apply(Point p) const { return {p.x * s + dx, p.y * s + dy}; }
};

class TransformStack {
 public:
  void Reset(PaintTransform base = {}) { stack_.assign(1, base); }
  const PaintTransform& top() const { return stack_.back(); }
  // Moves and scales about the origin, after the transforms pushed before.
  void Push(float dx, float dy, float scale) {
    const PaintTransform& c = stack_.back();
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(scale > 0) || !std::isfinite(scale)) {
      stack_.push_back(c);
      return;
    }
    stack_.push_back({c.dx + dx * c.s, c.dy + dy * c.s, c.s * scale});
  }
  // A transform of its own in place of the ones pushed (a picture drawn at its own scale).
  void PushInstead(PaintTransform t) { stack_.push_back(t); }
  void Pop() {
    if (stack_.size() > 1) stack_.pop_back();
  }

 private:
  std::vector<PaintTransform> stack_{PaintTransform{}};
};

class OpacityStack {
 public:
  void Reset() { stack_.assign(1, 1.0f); }
  float top() const { return stack_.back(); }
  // Multiplies the opacity, kept within 0 and 1; one that is not a number changes nothing.
  void Push(float opacity) {
    if (!std::isfinite(opacity)) opacity = 1;
    stack_.push_back(stack_.back() * std::clamp(opacity, 0.0f, 1.0f));
  }
  void Pop() {
    if (stack_.size() > 1) stack_.pop_back();
  }

 private:
  std::vector<float> stack_{1.0f};
};

}  // namespace longhaul::frontend
