#include "frontend/web/FrameDamage.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace longhaul::frontend::web {

namespace {

// A text's numbers: opcode, x y size bold rgb a, then where its string is (offset, length).
constexpr std::size_t kTextOffset = 7, kTextLength = 8;
// More separate changes than this are drawn as the one box around them; and the covers cut no
// further once the damage is in this many pieces.
constexpr std::size_t kMaxBoxes = 16, kMaxPieces = 256;
// The page draws the frame again for each box: beyond this many, once in the box around them.
constexpr std::size_t kMaxClips = 6;

bool SameBox(Box a, Box b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Empty(Box b) { return !(b.w > 0) || !(b.h > 0); }

Box Within(Box b, Box clip) {
  const float x0 = std::max(b.x, clip.x), y0 = std::max(b.y, clip.y);
  const float x1 = std::min(b.right(), clip.right()), y1 = std::min(b.bottom(), clip.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Meet(Box a, Box b) { return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom(); }

bool Inside(Box a, Box b) { return a.x >= b.x && a.y >= b.y && a.right() <= b.right() && a.bottom() <= b.bottom(); }

Box Around(Box a, Box b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

std::string_view TextOf(const DrawnFrame& frame, const DrawnOp& op) {
  const auto at = static_cast<std::size_t>(frame.commands[op.from + kTextOffset]);
  const auto size = static_cast<std::size_t>(frame.commands[op.from + kTextLength]);
  if (at > frame.text.size() || size > frame.text.size() - at) return {};
  return frame.text.substr(at, size);
}

// The same drawing: the same numbers under the same clip, a text's string wherever it is kept.
bool Same(const DrawnFrame& a, const DrawnOp& x, const DrawnFrame& b, const DrawnOp& y) {
  if (x.to - x.from != y.to - y.from || x.picture != y.picture || x.text != y.text || !SameBox(x.clip, y.clip))
    return false;
  const auto p = a.commands.begin() + x.from, q = b.commands.begin() + y.from;
  const std::size_t n = x.to - x.from;
  if (!x.text) return std::equal(p, p + static_cast<std::ptrdiff_t>(n), q);
  for (std::size_t i = 0; i < n; ++i)
    if (i != kTextOffset && p[static_cast<std::ptrdiff_t>(i)] != q[static_cast<std::ptrdiff_t>(i)]) return false;
  return TextOf(a, x) == TextOf(b, y);
}

// What of `b` lies outside `cover`, as up to four boxes added to `out`.
void Less(const Box& b, const Box& cover, std::vector<Box>& out) {
  const float x0 = std::max(b.x, cover.x), y0 = std::max(b.y, cover.y);
  const float x1 = std::min(b.right(), cover.right()), y1 = std::min(b.bottom(), cover.bottom());
  if (!(x1 > x0) || !(y1 > y0)) {
    out.push_back(b);
    return;
  }
  if (y0 > b.y) out.push_back({b.x, b.y, b.w, y0 - b.y});
  if (b.bottom() > y1) out.push_back({b.x, y1, b.w, b.bottom() - y1});
  if (x0 > b.x) out.push_back({b.x, y0, x0 - b.x, y1 - y0});
  if (b.right() > x1) out.push_back({x1, y0, b.right() - x1, y1 - y0});
}

}  // namespace

std::vector<Box> FrameDamage(const DrawnFrame& shown, const DrawnFrame& next, std::span<const SolidBox> solid,
                             std::span<const int> redrawn, Box screen, float margin) {
  const std::size_t n = next.ops.size(), m = shown.ops.size();
  auto same = [&](std::size_t i, std::size_t j) {
    const DrawnOp& op = next.ops[i];
    if (op.picture && std::find(redrawn.begin(), redrawn.end(), op.picture) != redrawn.end()) return false;
    return Same(shown, shown.ops[j], next, op);
  };
  std::size_t head = 0;
  while (head < n && head < m && same(head, head)) ++head;
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;

  std::vector<Box> changed;
  // The last drawing of `next` that differs: an opaque one after it hides what changed.
  std::ptrdiff_t last = static_cast<std::ptrdiff_t>(head) - 1;
  auto add = [&](Box b) {
    if (!Empty(b)) changed.push_back({b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin});
  };
  if (n == m) {
    // Drawing for drawing: where the others are the same, only the ones that differ count.
    for (std::size_t k = head; k < n - tail; ++k) {
      if (same(k, k)) continue;
      add(shown.ops[k].box);
      add(next.ops[k].box);
      last = static_cast<std::ptrdiff_t>(k);
    }
  } else {
    for (std::size_t k = head; k < m - tail; ++k) add(shown.ops[k].box);
    for (std::size_t k = head; k < n - tail; ++k) add(next.ops[k].box);
    last = static_cast<std::ptrdiff_t>(n - tail) - 1;
  }
  if (changed.size() > kMaxBoxes) {
    Box all;
    for (const Box& b : changed) all = Around(all, b);
    changed = {all};
  }
  // Nothing beyond the screen shows; an edge of the screen has no antialiased edge to keep.
  const Box room{screen.x - margin, screen.y - margin, screen.w + 2 * margin, screen.h + 2 * margin};
  for (Box& b : changed) b = Within(b, room);

  std::vector<Box> covers;
  for (const SolidBox& s : solid) {
    if (static_cast<std::ptrdiff_t>(s.op) <= last) continue;
    float x0 = s.box.x + margin, y0 = s.box.y + margin, x1 = s.box.right() - margin, y1 = s.box.bottom() - margin;
    if (s.box.x <= screen.x + margin) x0 = room.x;
    if (s.box.y <= screen.y + margin) y0 = room.y;
    if (s.box.right() >= screen.right() - margin) x1 = room.right();
    if (s.box.bottom() >= screen.bottom() - margin) y1 = room.bottom();
    if (x1 > x0 && y1 > y0) covers.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  // What every cover hides is cut out of the damage, piece by piece.
  std::vector<Box> out;
  for (const Box& b : changed)
    if (!Empty(b) && std::none_of(out.begin(), out.end(), [&](const Box& o) { return SameBox(o, b); })) out.push_back(b);
  for (const Box& c : covers) {
    if (out.size() > kMaxPieces) break;
    std::vector<Box> left;
    for (const Box& b : out) Less(b, c, left);
    out = std::move(left);
  }
  // Each box grows over the curved drawings that reach into it, and boxes that then meet
  // become one, until none changes.
  if (out.size() > kMaxClips) {
    Box all;
    for (const Box& b : out) all = Around(all, b);
    out = {all};
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (Box& b : out)
      for (const DrawnOp& op : next.ops) {
        if (!op.curved || Empty(op.box)) continue;
        const Box reach = Within({op.box.x - margin, op.box.y - margin, op.box.w + 2 * margin, op.box.h + 2 * margin}, room);
        if (Meet(b, reach) && !Inside(reach, b)) {
          b = Around(b, reach);
          grew = true;
        }
      }
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size();) {
        if (Meet(out[i], out[j])) {
          out[i] = Around(out[i], out[j]);
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
          grew = true;
        } else {
          ++j;
        }
      }
  }
  return out;
}

}  // namespace longhaul::frontend::web
