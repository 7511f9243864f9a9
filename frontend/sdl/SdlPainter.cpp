#include "frontend/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Canvas.h"

namespace longhaul::frontend::sdl {

namespace {

using engine::kCanvasHeight;
using engine::kCanvasWidth;
constexpr float kEdgeFeather = 1.0f;  // pixels of fade that smooth every edge
// Shapes this large (in pixels) have their middle filled as a rectangle.
constexpr float kHoleArea = 4096;

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(U'\uFFFD');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, GlyphCache& glyphs) : renderer_(renderer), glyphs_(glyphs) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() {
  for (SDL_Texture* t : images_)
    if (t) SDL_DestroyTexture(t);
}

void SdlPainter::BeginFrame(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(1, outputWidth)), h = static_cast<float>(std::max(1, outputHeight));
  base_.s = std::min(w / kCanvasWidth, h / kCanvasHeight);
  base_.dx = std::floor((w - kCanvasWidth * base_.s) / 2);
  base_.dy = std::floor((h - kCanvasHeight * base_.s) / 2);
  canvasPixels_ = {static_cast<int>(base_.dx), static_cast<int>(base_.dy),
                   static_cast<int>(std::ceil(kCanvasWidth * base_.s)), static_cast<int>(std::ceil(kCanvasHeight * base_.s))};
  transforms_.assign(1, base_);
  opacity_.assign(1, 1.0f);
  clips_.assign(1, canvasPixels_);
  tess_.Clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The letterbox bars.
  SDL_SetRenderDrawColor(renderer_, 0x0E, 0x12, 0x20, 0xFF);
  SDL_RenderClear(renderer_);
  ApplyClip();
}

void SdlPainter::EndFrame() { Flush(); }

Point SdlPainter::ToCanvas(float px, float py) const {
  return {(px - base_.dx) / base_.s, (py - base_.dy) / base_.s};
}

SDL_Color SdlPainter::Sdl(Rgba c) const {
  const float a = static_cast<float>(c.a) * opacity_.back();
  return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::clamp(std::lround(a), 0L, 255L))};
}

int SdlPainter::PixelSize(float size) const {
  const float px = size * transforms_.back().s;
  if (!(px > 0)) return 0;
  return static_cast<int>(std::lround(std::min(px, 480.0f)));
}

void SdlPainter::DrawBatch() {
  const std::vector<SDL_Vertex>& v = tess_.vertices();
  const std::vector<int>& idx = tess_.indices();
  // Opaque triangles are written straight into the picture; only the rest (edges that fade,
  // translucent fills) are blended, which costs the software renderer a scratch surface the
  // size of each triangle's bounds. Runs keep the order in which they were painted.
  auto opaque = [&](std::size_t t) {
    return v[static_cast<std::size_t>(idx[t])].color.a == 255 && v[static_cast<std::size_t>(idx[t + 1])].color.a == 255 &&
           v[static_cast<std::size_t>(idx[t + 2])].color.a == 255;
  };
  std::size_t from = 0;
  while (from + 2 < idx.size()) {
    const bool solid = opaque(from);
    std::size_t to = from + 3;
    while (to + 2 < idx.size() && opaque(to) == solid) to += 3;
    SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data() + from, static_cast<int>(to - from));
    from = to;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::Flush() {
  if (!tess_.indices().empty()) DrawBatch();
  tess_.Clear();
}

void SdlPainter::FillPixelBox(SDL_FRect r, SDL_Color top, SDL_Color bottom, float gradientY, float gradientH) {
  const float x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
  if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    return;
  Flush();
  // Only the rows and columns the clip lets through are worth a rectangle.
  const SDL_Rect& clip = clips_.back();
  const int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
  const int iy0 = std::max(static_cast<int>(std::floor(y0)), clip.y);
  const int iy1 = std::min(static_cast<int>(std::ceil(y1)), clip.y + clip.h);
  if (iy1 <= iy0 || ix1 <= std::max(ix0, clip.x) || ix0 >= clip.x + clip.w) return;
  // How much of each edge pixel the box covers: its antialiasing.
  auto cover = [](float from, float to, int pixel) {
    return std::clamp(std::min(to, static_cast<float>(pixel + 1)) - std::max(from, static_cast<float>(pixel)), 0.0f, 1.0f);
  };
  const float coverLeft = cover(x0, x1, ix0), coverRight = cover(x0, x1, ix1 - 1);
  auto colorAt = [&](int row) {
    const float t = gradientH > 0 ? std::clamp((static_cast<float>(row) + 0.5f - gradientY) / gradientH, 0.0f, 1.0f) : 0;
    auto lerp = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
    return SDL_Color{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)};
  };
  auto fill = [&](int x, int y, int w, int h, SDL_Color c, float coverage) {
    const auto a = static_cast<Uint8>(std::lround(static_cast<float>(c.a) * coverage));
    if (w <= 0 || h <= 0 || a == 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(renderer_, &rect);
  };
  // Rows of one colour and one coverage go together.
  for (int row = iy0; row < iy1;) {
    const SDL_Color c = colorAt(row);
    const float rowCover = cover(y0, y1, row);
    int end = row + 1;
    while (end < iy1) {
      const SDL_Color next = colorAt(end);
      if (next.r != c.r || next.g != c.g || next.b != c.b || next.a != c.a || cover(y0, y1, end) != rowCover) break;
      ++end;
    }
    if (ix1 - ix0 == 1) {
      fill(ix0, row, 1, end - row, c, rowCover * (x1 - x0));
    } else {
      fill(ix0, row, 1, end - row, c, rowCover * coverLeft);
      fill(ix0 + 1, row, ix1 - ix0 - 2, end - row, c, rowCover);
      fill(ix1 - 1, row, 1, end - row, c, rowCover * coverRight);
    }
    row = end;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool SdlPainter::FillAroundHole(SDL_Rect hole, SDL_Color top, SDL_Color bottom, float gradientY, float gradientH) {
  // Too small to be worth four passes over the batch.
  if (hole.w < 24 || hole.h < 24) return false;
  const SDL_Rect clip = clips_.back();
  const SDL_Rect around[4] = {
      {clip.x, clip.y, clip.w, hole.y - clip.y},
      {clip.x, hole.y + hole.h, clip.w, clip.y + clip.h - hole.y - hole.h},
      {clip.x, hole.y, hole.x - clip.x, hole.h},
      {hole.x + hole.w, hole.y, clip.x + clip.w - hole.x - hole.w, hole.h},
  };
  for (const SDL_Rect& part : around) {
    SDL_Rect visible{};
    if (part.w <= 0 || part.h <= 0 || !SDL_IntersectRect(&part, &clip, &visible)) continue;
    SDL_RenderSetClipRect(renderer_, &visible);
    DrawBatch();
  }
  ApplyClip();
  tess_.Clear();
  FillPixelBox({static_cast<float>(hole.x), static_cast<float>(hole.y), static_cast<float>(hole.w), static_cast<float>(hole.h)},
               top, bottom, gradientY, gradientH);
  return true;
}

// The whole pixels inside a box, clear of its edges and of where the triangles fade them.
SDL_Rect SdlPainter::Inside(float x0, float y0, float x1, float y1) {
  const int ix0 = static_cast<int>(std::ceil(x0 + 1.5f)), iy0 = static_cast<int>(std::ceil(y0 + 1.5f));
  const int ix1 = static_cast<int>(std::floor(x1 - 1.5f)), iy1 = static_cast<int>(std::floor(y1 - 1.5f));
  return SDL_Rect{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

void SdlPainter::ApplyClip() {
  const SDL_Rect& r = clips_.back();
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlPainter::FillRect(Box box, Rgba color) { FillRoundedRect(box, 0, color); }

void SdlPainter::FillRoundedRect(Box box, float radius, Rgba color) {
  FillGradient(box, radius, color, color);
}

void SdlPainter::FillGradient(Box box, float radius, Rgba top, Rgba bottom) {
  if (!(box.w > 0) || !(box.h > 0)) return;
  const Xf& xf = transforms_.back();
  const SDL_FPoint p = xf.Apply({box.x, box.y});
  const SDL_FRect r{p.x, p.y, box.w * xf.s, box.h * xf.s};
  const SDL_Color a = Sdl(top), b = Sdl(bottom);
  if (a.a == 0 && b.a == 0) return;
  // The software renderer fills rectangles many times faster than triangles: the middle of a
  // large box is one, and its triangles draw only the edges and corners around it.
  const float rad = std::clamp(radius * xf.s, 0.0f, std::min(r.w, r.h) / 2);
  const bool large = r.w * r.h >= kHoleArea;
  if (large) Flush();
  Tessellator::RoundedRect(outline_, r, rad);
  tess_.FillPolygon(outline_, [&](SDL_FPoint q) {
    const float t = std::clamp((q.y - r.y) / r.h, 0.0f, 1.0f);
    auto lerp = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return SDL_Color{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
  }, kEdgeFeather);
  if (large) FillAroundHole(Inside(r.x, r.y + rad, r.x + r.w, r.y + r.h - rad), a, b, r.y, r.h);
}

void SdlPainter::FillShadow(Box box, float radius, float blur, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0)) return;
  const Xf& xf = transforms_.back();
  const SDL_FPoint p = xf.Apply({box.x, box.y});
  const SDL_FRect r{p.x, p.y, box.w * xf.s, box.h * xf.s};
  const bool large = r.w * r.h >= kHoleArea;
  if (large) Flush();
  const Tessellator::SoftInside in = tess_.SoftRoundedRect(r, radius * xf.s, std::max(1.0f, blur * xf.s), Sdl(color));
  const SDL_FRect& i = in.box;
  if (large) FillAroundHole(Inside(i.x, i.y + in.radius, i.x + i.w, i.y + i.h - in.radius), in.color, in.color, 0, 0);
}

void SdlPainter::FillEllipse(Point centre, float rx, float ry, Rgba color) {
  if (!(rx > 0) || !(ry > 0)) return;
  const Xf& xf = transforms_.back();
  const SDL_FPoint c = xf.Apply(centre);
  const float prx = rx * xf.s, pry = ry * xf.s;
  const bool large = prx * pry * 4 >= kHoleArea;
  if (large) Flush();
  Tessellator::Ellipse(outline_, c, prx, pry);
  const SDL_Color fill = Sdl(color);
  tess_.FillPolygon(outline_, [fill](SDL_FPoint) { return fill; }, kEdgeFeather);
  // The box inscribed in the ellipse, inside the polygon that stands for it.
  const float hx = prx * std::numbers::sqrt2_v<float> / 2 - 1, hy = pry * std::numbers::sqrt2_v<float> / 2 - 1;
  if (large) FillAroundHole(Inside(c.x - hx, c.y - hy, c.x + hx, c.y + hy), fill, fill, 0, 0);
}

void SdlPainter::FillPolygon(std::span<const Point> points, Rgba color) {
  const Xf& xf = transforms_.back();
  outline_.clear();
  for (Point q : points) outline_.push_back(xf.Apply(q));
  const SDL_Color c = Sdl(color);
  tess_.FillPolygon(outline_, [c](SDL_FPoint) { return c; }, kEdgeFeather);
}

void SdlPainter::StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                           Rgba color) {
  const Xf& xf = transforms_.back();
  tess_.StrokeArc(xf.Apply(centre), radius * xf.s, thickness * xf.s, fromRadians, toRadians, Sdl(color),
                  kEdgeFeather);
}

ImageId SdlPainter::CreateImage(int width, int height, std::span<const std::uint32_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return -1;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return -1;
  ++imagesMade_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(t, nullptr, rgba.data(), width * 4);
  images_.push_back(t);
  return static_cast<ImageId>(images_.size()) - 1;
}

void SdlPainter::DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return;
  if (!(box.w > 0) || !(box.h > 0) || !(window.width > 0) || !(window.height > 0)) return;
  if (!std::isfinite(window.u) || !std::isfinite(window.v)) return;
  Flush();
  // Keep the offsets small so float texture coordinates stay exact on a long drive.
  window.u -= std::floor(window.u);
  window.v -= std::floor(window.v);
  const Xf& xf = transforms_.back();
  const SDL_Color c = Sdl(tint);
  auto cuts = [](float from, float span) {
    std::vector<float> out{from};
    for (float k = std::floor(from) + 1; k < from + span && out.size() < 64; k += 1) out.push_back(k);
    out.push_back(from + span);
    return out;
  };
  const std::vector<float> us = cuts(window.u, window.width), vs = cuts(window.v, window.height);
  for (std::size_t i = 0; i + 1 < us.size(); ++i)
    for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
      const float k = std::floor(us[i] + 1e-6f), l = std::floor(vs[j] + 1e-6f);
      const float x0 = box.x + (us[i] - window.u) / window.width * box.w;
      const float x1 = box.x + (us[i + 1] - window.u) / window.width * box.w;
      const float y0 = box.y + (vs[j] - window.v) / window.height * box.h;
      const float y1 = box.y + (vs[j + 1] - window.v) / window.height * box.h;
      const SDL_FPoint a = xf.Apply({x0, y0}), b = xf.Apply({x1, y1});
      const float tu0 = us[i] - k, tu1 = us[i + 1] - k, tv0 = vs[j] - l, tv1 = vs[j + 1] - l;
      const SDL_Vertex v[4] = {{{a.x, a.y}, c, {tu0, tv0}},
                               {{b.x, a.y}, c, {tu1, tv0}},
                               {{b.x, b.y}, c, {tu1, tv1}},
                               {{a.x, b.y}, c, {tu0, tv1}}};
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer_, images_[static_cast<std::size_t>(image)], v, 4, idx, 6);
    }
}

FontMetrics SdlPainter::Metrics(const TextStyle& style) {
  const int px = PixelSize(style.size);
  const float s = transforms_.back().s;
  if (px <= 0 || !(s > 0)) return {};
  const GlyphCache::Metrics m = glyphs_.FontMetrics(px, style.bold);
  return {m.ascent / s, m.descent / s, m.lineSkip / s};
}

float SdlPainter::TextWidth(std::string_view utf8, const TextStyle& style) {
  const int px = PixelSize(style.size);
  const float s = transforms_.back().s;
  if (px <= 0 || !(s > 0)) return 0;
  float width = 0;
  char32_t previous = 0;
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (previous) width += glyphs_.Kerning(px, style.bold, previous, cp);
    width += glyphs_.Get(px, style.bold, cp).advance;
    previous = cp;
  }
  return width / s;
}

void SdlPainter::DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) {
  const int px = PixelSize(style.size);
  if (px <= 0 || !glyphs_.usable()) return;
  Flush();
  const std::u32string text = DecodeUtf8(utf8);
  const SDL_Color c = Sdl(style.color);
  if (c.a == 0) return;
  // Fetch every glyph first: a fetch may empty the pages, and then the quads start over.
  std::vector<std::pair<GlyphCache::Glyph, float>> placed;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::uint64_t generation = glyphs_.generation();
    placed.clear();
    float pen = 0;
    char32_t previous = 0;
    for (char32_t cp : text) {
      if (previous) pen += glyphs_.Kerning(px, style.bold, previous, cp);
      const GlyphCache::Glyph g = glyphs_.Get(px, style.bold, cp);
      placed.emplace_back(g, pen);
      pen += g.advance;
      previous = cp;
    }
    if (generation == glyphs_.generation()) break;
  }
  const SDL_FPoint origin = transforms_.back().Apply(baselineLeft);
  // Whole pixels keep glyph bitmaps sharp.
  const float ox = std::round(origin.x), oy = std::round(origin.y);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int page = -1;
  auto flushPage = [&] {
    if (page >= 0 && !indices.empty())
      SDL_RenderGeometry(renderer_, glyphs_.Page(page), vertices.data(), static_cast<int>(vertices.size()),
                         indices.data(), static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
  };
  for (const auto& [g, pen] : placed) {
    if (g.page < 0) continue;
    if (g.page != page) {
      flushPage();
      page = g.page;
    }
    const float x0 = ox + std::round(pen) + g.left, y0 = oy + g.top;
    const float x1 = x0 + g.width, y1 = y0 + g.height;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{x0, y0}, c, {g.uv.x, g.uv.y}});
    vertices.push_back({{x1, y0}, c, {g.uv.x + g.uv.w, g.uv.y}});
    vertices.push_back({{x1, y1}, c, {g.uv.x + g.uv.w, g.uv.y + g.uv.h}});
    vertices.push_back({{x0, y1}, c, {g.uv.x, g.uv.y + g.uv.h}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  flushPage();
}

void SdlPainter::PushClip(Box box) {
  Flush();
  const Xf& xf = transforms_.back();
  const SDL_FPoint a = xf.Apply({box.x, box.y}), b = xf.Apply({box.right(), box.bottom()});
  SDL_Rect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
             static_cast<int>(std::ceil(b.x) - std::floor(a.x)), static_cast<int>(std::ceil(b.y) - std::floor(a.y))};
  SDL_Rect out{};
  if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = SDL_Rect{0, 0, 0, 0};
  clips_.push_back(out);
  ApplyClip();
}

void SdlPainter::PopClip() {
  if (clips_.size() <= 1) return;
  Flush();
  clips_.pop_back();
  ApplyClip();
}

void SdlPainter::PushTransform(float dx, float dy, float scale) {
  const Xf& c = transforms_.back();
  if (!std::isfinite(dx) || !std::isfinite(dy) || !(scale > 0) || !std::isfinite(scale)) {
    transforms_.push_back(c);
    return;
  }
  transforms_.push_back({c.dx + dx * c.s, c.dy + dy * c.s, c.s * scale});
}

void SdlPainter::PopTransform() {
  if (transforms_.size() > 1) transforms_.pop_back();
}

void SdlPainter::PushOpacity(float opacity) {
  if (!std::isfinite(opacity)) opacity = 1;
  opacity_.push_back(opacity_.back() * std::clamp(opacity, 0.0f, 1.0f));
}

void SdlPainter::PopOpacity() {
  if (opacity_.size() > 1) opacity_.pop_back();
}

}  // namespace longhaul::frontend::sdl
