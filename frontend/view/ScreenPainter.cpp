#include "frontend/view/ScreenPainter.h"

#include <algorithm>
#include <cmath>

namespace longhaul::frontend {

TextStyle ScreenPainter::Readable(const TextStyle& style) const {
  TextStyle out = style;
  const float s = xf_.back().s;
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
  texts_.push_back({std::string(utf8), {local.x * x.s + x.dx, local.y * x.s + x.dy, local.w * x.s, local.h * x.s},
                    readable.size * x.s});
}

void ScreenPainter::PushTransform(float dx, float dy, float scale) {
  const Xf& cur = xf_.back();
  xf_.push_back({cur.dx + dx * cur.s, cur.dy + dy * cur.s, cur.s * scale});
  inner_.PushTransform(dx, dy, scale);
}

void ScreenPainter::PopTransform() {
  if (xf_.size() > 1) xf_.pop_back();
  inner_.PopTransform();
}

}  // namespace longhaul::frontend
