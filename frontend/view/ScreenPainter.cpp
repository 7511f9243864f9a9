/*
 * Forwards each call to the inner painter while keeping its own stacks of transforms, opacity and
 * clips, so text can be enlarged and recorded against the scale in force. Each push needs its
 * matching pop, or these stacks and the inner painter's fall out of step. Text is drawn first and
 * then noted down with the box that the transform and clip leave of it.
 */
#include "frontend/view/ScreenPainter.h"

#include <algorithm>
#include <cmath>

namespace longhaul::frontend {

TextStyle ScreenPainter::Readable(const TextStyle& style) const {
  TextStyle out = style;
  const float s = xf_.back().s;
  // With a minimum of 12 and a scale of 0.5, a size of 16 would show at 8, so it becomes 24. A
  // zero or non-finite scale is never divided by.
  if (s > 0 && std::isfinite(s) && out.size * s < minText_) out.size = minText_ / s;
  return out;
}

void ScreenPainter::DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) {
  const TextStyle readable = Readable(style);
  inner_.DrawText(baselineLeft, utf8, readable);
  // A run faded out of sight is not something the player reads.
  if (utf8.empty() || style.color.a == 0 || opacity_.back() < 0.05f) return;
  const FontMetrics m = inner_.Metrics(readable);
  const float w = inner_.TextWidth(utf8, readable);
  const Xf& x = xf_.back();
  const Box local{baselineLeft.x, baselineLeft.y - m.ascent, w, m.ascent + m.descent};
  Box box{local.x * x.s + x.dx, local.y * x.s + x.dy, local.w * x.s, local.h * x.s};
  // What a clip cuts away is not shown: a run scrolled out of a sheet is not on the screen.
  if (!clips_.empty()) {
    const Box& c = clips_.back();
    const float x0 = std::max(box.x, c.x), y0 = std::max(box.y, c.y);
    const float x1 = std::min(box.right(), c.right()), y1 = std::min(box.bottom(), c.bottom());
    if (x1 <= x0 || y1 <= y0) return;
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  texts_.push_back({std::string(utf8), box, readable.size * x.s});
}

void ScreenPainter::PushClip(Box box) {
  const Xf& x = xf_.back();
  Box b{box.x * x.s + x.dx, box.y * x.s + x.dy, box.w * x.s, box.h * x.s};
  if (!clips_.empty()) {
    const Box& c = clips_.back();
    const float x0 = std::max(b.x, c.x), y0 = std::max(b.y, c.y);
    // Clips that don't overlap give a box of zero size, never a negative one, so DrawText leaves
    // out the runs under them.
    const float x1 = std::max(x0, std::min(b.right(), c.right())), y1 = std::max(y0, std::min(b.bottom(), c.bottom()));
    b = {x0, y0, x1 - x0, y1 - y0};
  }
  clips_.push_back(b);
  inner_.PushClip(box);
}

void ScreenPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  inner_.PopClip();
}

void ScreenPainter::PushTransform(float dx, float dy, float scale) {
  const Xf& cur = xf_.back();
  // The offset is in the current transform's units: inside scale 2, a dx of 10 moves by 20.
  xf_.push_back({cur.dx + dx * cur.s, cur.dy + dy * cur.s, cur.s * scale});
  inner_.PushTransform(dx, dy, scale);
}

void ScreenPainter::PopTransform() {
  if (xf_.size() > 1) xf_.pop_back();
  inner_.PopTransform();
}

}  // namespace longhaul::frontend
