#include "frontend/sdl/Tessellator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace longhaul::frontend::sdl {

namespace {

float Cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(SDL_FPoint p, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
  const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Triangulates a simple polygon by clipping ears; `ccw` says which way it winds.
void EarClip(std::span<const SDL_FPoint> pts, bool ccw, std::vector<std::array<int, 3>>& out) {
  std::vector<int> idx(pts.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::size_t guard = 0;
  while (idx.size() > 3 && guard < pts.size() * pts.size()) {
    ++guard;
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      const int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      const float turn = Cross(pts[static_cast<std::size_t>(a)], pts[static_cast<std::size_t>(b)],
                               pts[static_cast<std::size_t>(c)]);
      if (ccw ? turn <= 0 : turn >= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (int j : idx) {
        if (j == a || j == b || j == c) continue;
        if (InTriangle(pts[static_cast<std::size_t>(j)], pts[static_cast<std::size_t>(a)],
                       pts[static_cast<std::size_t>(b)], pts[static_cast<std::size_t>(c)])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate: fan the rest rather than loop
  }
  for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.push_back({idx[0], idx[i], idx[i + 1]});
}

// A convex polygon as a strip zigzagging between its two sides, from its first point towards
// the opposite side. The software renderer pays for each triangle's bounding box, and a strip's
// triangles are thin slices whose boxes add up to about twice the shape, where a fan's add up to
// many times it. Its rasteriser also leaves a crack along a shared edge that runs exactly along
// a row or a column, which a symmetric shape's strip has every other step from some starts; the
// strip starts at the first of the first three points that has none. False when none of them do.
bool Zigzag(std::span<const SDL_FPoint> pts, std::vector<std::array<int, 3>>& out) {
  const int n = static_cast<int>(pts.size());
  auto at = [&](int k) { return pts[static_cast<std::size_t>(((k % n) + n) % n)]; };
  for (int start = 0; start < std::min(n, 3); ++start) {
    std::vector<std::array<int, 3>> tris;
    int i = start, j = start + n - 1;
    bool front = true, straight = false;
    while (j - i >= 2) {
      if (front) tris.push_back({i % n, (i + 1) % n, j % n});
      else tris.push_back({i % n, (j - 1) % n, j % n});
      if (front) ++i;
      else --j;
      front = !front;
      // The edge this step leaves for the next to share.
      const SDL_FPoint a = at(i), b = at(j);
      if (j - i >= 2 && (std::fabs(a.x - b.x) < 0.5f || std::fabs(a.y - b.y) < 0.5f)) straight = true;
    }
    if (!straight) {
      out.insert(out.end(), tris.begin(), tris.end());
      return true;
    }
  }
  return false;
}

bool IsConvex(std::span<const SDL_FPoint> pts) {
  const std::size_t n = pts.size();
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float turn = Cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    if (std::fabs(turn) < 1e-6f) continue;
    const int s = turn > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

}  // namespace

int Tessellator::Add(SDL_FPoint p, SDL_Color c) {
  vertices_.push_back(SDL_Vertex{p, c, SDL_FPoint{0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

void Tessellator::FillPolygon(std::span<const SDL_FPoint> raw, const ColorAt& color, float feather) {
  // Drop repeated points: they have no direction to offset along.
  std::vector<SDL_FPoint> pts;
  pts.reserve(raw.size());
  for (SDL_FPoint p : raw) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!pts.empty() && std::fabs(pts.back().x - p.x) < 0.01f && std::fabs(pts.back().y - p.y) < 0.01f) continue;
    pts.push_back(p);
  }
  while (pts.size() > 1 && std::fabs(pts.back().x - pts.front().x) < 0.01f && std::fabs(pts.back().y - pts.front().y) < 0.01f)
    pts.pop_back();
  const std::size_t n = pts.size();
  if (n < 3) return;
  float area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_FPoint a = pts[i], b = pts[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 0.01f) return;
  const bool ccw = area > 0;  // in pixel space (y down) this is clockwise on screen

  // Outward normal at each corner, from the two edges that meet there.
  std::vector<SDL_FPoint> normals(n);
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_FPoint p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n];
    auto edgeNormal = [ccw](SDL_FPoint a, SDL_FPoint b) {
      float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len <= 0) return SDL_FPoint{0, 0};
      dx /= len;
      dy /= len;
      return ccw ? SDL_FPoint{dy, -dx} : SDL_FPoint{-dy, dx};
    };
    const SDL_FPoint n0 = edgeNormal(p0, p1), n1 = edgeNormal(p1, p2);
    SDL_FPoint m{n0.x + n1.x, n0.y + n1.y};
    const float len = std::sqrt(m.x * m.x + m.y * m.y);
    if (len < 1e-4f) {
      normals[i] = n1;
      continue;
    }
    m.x /= len;
    m.y /= len;
    // Miter length, limited so sharp corners do not spike.
    const float cosHalf = std::max(0.35f, m.x * n1.x + m.y * n1.y);
    normals[i] = {m.x / cosHalf, m.y / cosHalf};
  }

  const float half = feather / 2;
  const int base = static_cast<int>(vertices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_FPoint in{pts[i].x - normals[i].x * half, pts[i].y - normals[i].y * half};
    Add(in, color(pts[i]));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_FPoint out{pts[i].x + normals[i].x * half, pts[i].y + normals[i].y * half};
    SDL_Color c = color(pts[i]);
    c.a = 0;
    Add(out, c);
  }
  std::vector<std::array<int, 3>> tris;
  if (!IsConvex(pts) || !Zigzag(pts, tris)) EarClip(pts, ccw, tris);
  for (const auto& t : tris)
    for (int k : t) indices_.push_back(base + k);
  for (std::size_t i = 0; i < n; ++i) {
    const int a = base + static_cast<int>(i), b = base + static_cast<int>((i + 1) % n);
    const int ao = a + static_cast<int>(n), bo = b + static_cast<int>(n);
    indices_.insert(indices_.end(), {a, b, bo, a, bo, ao});
  }
}

void Tessellator::StrokeArc(SDL_FPoint c, float radius, float thickness, float from, float to, SDL_Color color,
                            float feather) {
  if (!(radius > 0) || !(thickness > 0) || !std::isfinite(from) || !std::isfinite(to)) return;
  const float span = to - from;
  const int segments = std::clamp(static_cast<int>(std::fabs(span) * radius / 4), 8, 256);
  const float rIn = std::max(0.0f, radius - thickness / 2), rOut = radius + thickness / 2;
  const float radii[4] = {std::max(0.0f, rIn - feather / 2), rIn + feather / 2, rOut - feather / 2, rOut + feather / 2};
  SDL_Color clear = color;
  clear.a = 0;
  const int base = static_cast<int>(vertices_.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = from + span * static_cast<float>(s) / static_cast<float>(segments);
    for (int k = 0; k < 4; ++k)
      Add({c.x + std::cos(a) * radii[k], c.y - std::sin(a) * radii[k]}, (k == 0 || k == 3) ? clear : color);
  }
  for (int s = 0; s < segments; ++s)
    for (int k = 0; k < 3; ++k) {
      const int a = base + s * 4 + k, b = a + 1, d = a + 4, e = b + 4;
      indices_.insert(indices_.end(), {a, b, e, a, e, d});
    }
}

void Tessellator::RoundedRect(std::vector<SDL_FPoint>& out, SDL_FRect r, float radius, int segments) {
  out.clear();
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
  if (radius < 0.5f && segments < 0) {
    out.insert(out.end(), {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
    return;
  }
  const int seg = segments >= 0 ? segments : std::clamp(static_cast<int>(radius / 2), 3, 16);
  const SDL_FPoint centres[4] = {{r.x + r.w - radius, r.y + radius},
                                 {r.x + r.w - radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + radius}};
  constexpr float kPi = std::numbers::pi_v<float>;
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s <= seg; ++s) {
      const float a = starts[k] + (kPi / 2) * static_cast<float>(s) / static_cast<float>(seg);
      out.push_back({centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
    }
}

Tessellator::SoftInside Tessellator::SoftRoundedRect(SDL_FRect r, float radius, float blur, SDL_Color color) {
  if (!(r.w > 0) || !(r.h > 0) || !(blur >= 0)) return {{}, 0, color};
  const float in = std::min(blur / 2, std::min(r.w, r.h) / 2 - 0.5f);
  const float out = blur / 2;
  std::vector<SDL_FPoint> inner, outer;
  const int seg = 10;
  const SDL_FRect innerBox{r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in};
  const float innerRadius = std::clamp(radius - in, 0.0f, std::min(innerBox.w, innerBox.h) / 2);
  RoundedRect(inner, innerBox, innerRadius, seg);
  RoundedRect(outer, {r.x - out, r.y - out, r.w + 2 * out, r.h + 2 * out}, radius + out, seg);
  // Thin boxes lose some of their strength, so a soft spot is as faint as it is small.
  SDL_Color c = color;
  const float keep = std::clamp((std::min(r.w, r.h) + 1) / (blur + 1), 0.25f, 1.0f);
  c.a = static_cast<Uint8>(static_cast<float>(color.a) * keep);
  SDL_Color clear = c;
  clear.a = 0;
  const int base = static_cast<int>(vertices_.size());
  const int n = static_cast<int>(inner.size());
  for (SDL_FPoint p : inner) Add(p, c);
  for (SDL_FPoint p : outer) Add(p, clear);
  std::vector<std::array<int, 3>> tris;
  if (!Zigzag(inner, tris))
    for (int i = 1; i + 1 < n; ++i) tris.push_back({0, i, i + 1});
  for (const auto& t : tris) indices_.insert(indices_.end(), {base + t[0], base + t[1], base + t[2]});
  for (int i = 0; i < n; ++i) {
    const int a = base + i, b = base + (i + 1) % n;
    indices_.insert(indices_.end(), {a, b, b + n, a, b + n, a + n});
  }
  return {innerBox, innerRadius, c};
}

void Tessellator::Ellipse(std::vector<SDL_FPoint>& out, SDL_FPoint c, float rx, float ry) {
  out.clear();
  const int seg = std::clamp(static_cast<int>((rx + ry) / 3), 12, 128);
  for (int s = 0; s < seg; ++s) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(seg);
    out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
}

}  // namespace longhaul::frontend::sdl
