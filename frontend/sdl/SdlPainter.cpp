/*
 * Draws a frame by turning art into cached textures and batching copies of them. BeginFrame fits
 * the canvas to the output and resets the transform, opacity and clip stacks; the draw calls read
 * the top of those stacks and add to one queue; EndFrame flushes it and evicts old pictures.
 * Shapes and pictures pass through Ensure, which rasterises on a miss, and Present, which queues
 * the copy, while plain rectangles, images and text go to the queue directly. Queued draws refer
 * to textures by pointer, so the queue is flushed or dropped before a texture they use changes or
 * goes.
 */
#include "frontend/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "engine/Canvas.h"
#include "frontend/sdl/PictureCoverage.h"

namespace longhaul::frontend::sdl {

namespace {

using engine::kCanvasHeight;
using engine::kCanvasWidth;

SDL_FPoint ToSdl(Point p) { return {p.x, p.y}; }
// No picture is larger than a texture may be on any renderer worth having.
constexpr int kMaxPicturePixels = 8192;
// Pictures unseen for this many frames go; so do the oldest while they hold more than this.
constexpr std::uint64_t kPictureFrames = 600;
// In bytes, at 4 a pixel: one picture of the largest size allowed, 8192 by 8192, fills it exactly.
constexpr std::size_t kPictureBudget = std::size_t{256} << 20;
// Round shapes smaller than this radius, in pixels, are a shared disc scaled to size.
constexpr float kDotRadius = 12;

// Malformed input never fails: a bad lead or continuation byte gives one U+FFFD and decoding
// resumes at the very next byte, while a sequence cut off by the end of the text gives one U+FFFD
// and stops.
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
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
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

SdlPainter::SdlPainter(SDL_Renderer* renderer, GlyphCache& glyphs) : renderer_(renderer), glyphs_(glyphs), queue_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // A glyph page that changes or goes takes the draws that use it to the renderer first.
  glyphs_.SetBeforeChange([this] { queue_.Flush(); });
}

SdlPainter::~SdlPainter() {
  // The callback holds `this`, and the glyph cache belongs to someone else and may go on changing
  // pages after the painter is gone.
  glyphs_.SetBeforeChange({});
  // Before the textures are destroyed, since waiting draws may still name them.
  queue_.Drop();
  for (SDL_Texture* t : images_)
    if (t) SDL_DestroyTexture(t);
  for (auto& [id, picture] : pictures_)
    if (picture.texture) SDL_DestroyTexture(picture.texture);
}

void SdlPainter::BeginFrame(int outputWidth, int outputHeight) {
  // Comes first because it puts the window's rectangle on the clip stack, which ApplyClip reads
  // below. The frame number moves on only here, not when measuring, so ages in the picture cache
  // count drawn frames.
  BeginMeasuring(outputWidth, outputHeight);
  ++frame_;
  queue_.Begin(outputWidth, outputHeight);
  // Under the scenery: the page's colour, never black.
  queue_.Clear({0x0E, 0x12, 0x20, 0xFF});
  ApplyClip();
}

// Takes the smaller of the two ratios so the whole canvas fits, and centres it on a whole pixel. A
// canvas of 1000 by 500 in an output of 2000 by 1200 would get scale 2, dx 0 and dy 100. An output
// of zero size counts as one pixel, which keeps the scale above zero for the divisions that use
// it. The stacks start afresh, so a push left open in the last frame does not leak into this one.
void SdlPainter::BeginMeasuring(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(1, outputWidth)), h = static_cast<float>(std::max(1, outputHeight));
  base_.s = std::min(w / kCanvasWidth, h / kCanvasHeight);
  base_.dx = std::floor((w - kCanvasWidth * base_.s) / 2);
  base_.dy = std::floor((h - kCanvasHeight * base_.s) / 2);
  canvasPixels_ = {static_cast<int>(base_.dx), static_cast<int>(base_.dy),
                   static_cast<int>(std::ceil(kCanvasWidth * base_.s)), static_cast<int>(std::ceil(kCanvasHeight * base_.s))};
  transforms_.Reset(base_);
  opacity_.Reset();
  // The scenery fills the window past the canvas's edges, so nothing is clipped to it.
  clips_.assign(1, SDL_Rect{0, 0, static_cast<int>(w), static_cast<int>(h)});
}

void SdlPainter::EndFrame() {
  queue_.Flush();
  Evict();
}

// Undoes the base fit only, not any pushed transform. A pixel in the letterbox bars gives a point
// outside the canvas, such as a negative x, so callers must expect one.
Point SdlPainter::ToCanvas(float px, float py) const {
  return {(px - base_.dx) / base_.s, (py - base_.dy) / base_.s};
}

// Opacity scales only the alpha: 200 under an opacity of 0.5 becomes 100. The result is rounded
// and held to 0 to 255 before it is narrowed to a byte.
SDL_Color SdlPainter::Sdl(Rgba c) const {
  const float a = static_cast<float>(c.a) * opacity_.top();
  return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::clamp(std::lround(a), 0L, 255L))};
}

// Size 18 under a scale of 1.5 is 27 pixels. Zero means there is nothing to draw or measure, and
// comes from a size that is negative, not a number or rounds to nothing; callers check for it. The
// cap keeps a large zoom from asking for glyphs above 480 pixels.
int SdlPainter::PixelSize(float size) const {
  const float px = size * transforms_.top().s;
  if (!(px > 0)) return 0;
  return static_cast<int>(std::lround(std::min(px, 480.0f)));
}

void SdlPainter::ApplyClip() { queue_.SetClip(clips_.back()); }

// Returns null for a size out of range or a texture that can't be made, and callers then draw
// nothing or fall back. The pointer stays good while other pictures are added, as the map does not
// move its elements, but not once Evict erases the entry; use it at once and don't keep it across
// frames.
SdlPainter::Picture* SdlPainter::Ensure(const std::string& id, std::uint64_t state, int w, int h, Point origin,
                                        float scale, const PictureArt& draw, const SDL_Color* colour) {
  if (w <= 0 || h <= 0 || w > kMaxPicturePixels || h > kMaxPicturePixels) return nullptr;
  auto [it, fresh] = pictures_.try_emplace(id);
  Picture& picture = it->second;
  // Stamped before the hit is tested, so a picture counts as seen whether it was reused or
  // redrawn.
  picture.lastFrame = frame_;
  if (!fresh && picture.state == state && picture.texture) return &picture;
  // The draws that show the picture as it was go first.
  if (picture.texture) queue_.Flush();
  // A new state at the same size redraws into the texture it has; only a new size, or a first use,
  // makes another.
  if (!picture.texture || picture.w != w || picture.h != h) {
    if (picture.texture) {
      SDL_DestroyTexture(picture.texture);
      pictureBytes_ -= static_cast<std::size_t>(picture.w) * static_cast<std::size_t>(picture.h) * 4;
    }
    picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!picture.texture) {
      // The entry must not stay behind without a texture. Its bytes were never added, or were
      // taken off just above, so the total still holds.
      pictures_.erase(it);
      return nullptr;
    }
    ++picturesMade_;
    picture.w = w;
    picture.h = h;
    pictureBytes_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  }
  picture.state = state;
  ++picturesDrawn_;
  // Art that draws images reads the pixel copies CreateImage keeps, because Cairo works in memory
  // and not on SDL textures. An unknown id gives null.
  CairoPainter cairo(w, h, origin, scale, *this, [this](ImageId image) -> const ImagePixels* {
    if (image < 0 || static_cast<std::size_t>(image) >= imagePixels_.size()) return nullptr;
    return &imagePixels_[static_cast<std::size_t>(image)];
  });
  // The art measures its text by this painter, at the scale the picture is drawn at.
  transforms_.PushInstead({0, 0, scale});
  draw(cairo);
  transforms_.Pop();
  std::vector<std::uint32_t> argb = cairo.TakeArgb();
  if (colour) {
    // As the renderer would tint the white picture: its colour, and its opacity scaled by the
    // colour's (rounded down, as the renderer does).
    const std::uint32_t rgb = static_cast<std::uint32_t>(colour->r) << 16 | static_cast<std::uint32_t>(colour->g) << 8 | colour->b;
    for (std::uint32_t& p : argb) {
      // Only the art's alpha is used: 128 under a colour of alpha 128 gives 128 * 128 / 255 = 64.
      // A pixel that comes to zero is cleared whole, so that no colour is left in it.
      const std::uint32_t a = (p >> 24) * colour->a / 255;
      p = a ? a << 24 | rgb : 0;
    }
  }
  SDL_UpdateTexture(picture.texture, nullptr, argb.data(), w * 4);
  // Taken after the colouring, because a translucent colour turns opaque pixels into blended ones.
  picture.cover = SplitByCoverage(argb, w, h);
  return &picture;
}

// There are three ways to the queue: turned, scaled, or at its own size in parts. Only the last
// uses the coverage rectangles. An empty box or a tint with no alpha queues nothing, and an angle
// that is not finite is drawn as unturned.
void SdlPainter::Present(const Picture& picture, SDL_FRect to, SDL_Color tint, float degrees, SDL_FPoint pivot) {
  if (tint.a == 0 || !(to.w > 0) || !(to.h > 0)) return;
  SDL_Texture* t = picture.texture;
  if (degrees != 0 && std::isfinite(degrees)) {
    // The pivot comes in output pixels and is passed on relative to the box's top left.
    queue_.CopyTurned(t, to, tint, -degrees, SDL_FPoint{pivot.x - to.x, pivot.y - to.y});
    return;
  }
  // At its own size a picture lands on whole pixels, sharp; scaled, it goes where it is asked.
  const bool unscaled = std::fabs(to.w - static_cast<float>(picture.w)) < 0.01f && std::fabs(to.h - static_cast<float>(picture.h)) < 0.01f;
  if (!unscaled) {
    queue_.CopyScaled(t, nullptr, to, tint);
    return;
  }
  // The corner is rounded once and every part is offset from it by whole pixels, so the parts meet
  // with no gap or overlap.
  const int x = static_cast<int>(std::lround(to.x)), y = static_cast<int>(std::lround(to.y));
  // Opaque parts are copied, which costs the software renderer a fraction of blending them, and
  // clear parts are left out; a translucent tint blends every part it shows.
  const SDL_Rect& clip = clips_.back();
  for (const CoveredRect& part : picture.cover) {
    const SDL_Rect dst{x + part.x, y + part.y, part.w, part.h};
    // Parts wholly outside the clip are not queued; one that only touches its edge shares no pixel
    // with it and counts as outside.
    if (dst.x >= clip.x + clip.w || dst.y >= clip.y + clip.h || dst.x + dst.w <= clip.x || dst.y + dst.h <= clip.y) continue;
    queue_.Copy(t, SDL_Rect{part.x, part.y, part.w, part.h}, dst, tint, part.opaque && tint.a == 255);
  }
}

// Sweeps every 60th frame, or at once when over budget. A picture out of use therefore goes
// between 601 and 660 frames after it was last shown, or sooner if memory runs short.
void SdlPainter::Evict() {
  if (frame_ % 60 != 0 && pictureBytes_ <= kPictureBudget) return;
  // Erasing invalidates the iterator, so a loop must go on from the one returned.
  auto drop = [this](auto it) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    pictureBytes_ -= static_cast<std::size_t>(it->second.w) * static_cast<std::size_t>(it->second.h) * 4;
    return pictures_.erase(it);
  };
  for (auto it = pictures_.begin(); it != pictures_.end();)
    it = frame_ - it->second.lastFrame > kPictureFrames ? drop(it) : std::next(it);
  // A tint forgotten here counts as new when it comes back, and is first shown through the white
  // picture again.
  std::erase_if(tintsSeen_, [this](const auto& seen) { return frame_ - seen.second.last > kPictureFrames; });
  while (pictureBytes_ > kPictureBudget && !pictures_.empty()) {
    auto oldest = std::min_element(pictures_.begin(), pictures_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastFrame < b.second.lastFrame; });
    // If even the oldest was used in this frame, all were. Dropping them would only have them
    // drawn again in the next, so the budget is overrun instead.
    if (oldest->second.lastFrame == frame_) break;  // everything is on screen: keep it
    drop(oldest);
  }
}

void SdlPainter::DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at) {
  if (!(area.w > 0) || !(area.h > 0) || !std::isfinite(area.x) || !std::isfinite(area.y) || !art) return;
  // A copy: drawing the picture pushes onto the transforms.
  const PaintTransform xf = transforms_.top();
  // Drawn at the window's scale; a passing zoom (the punch of a button) scales the texture
  // instead of drawing it again, and only a lasting one gets pictures of its own.
  const float ratio = xf.s / base_.s;
  // The zoom snaps to quarter steps of a doubling. A ratio of 1.05 snaps to 1 and reuses the
  // normal picture; 1.5 snaps to 2 to the power 0.5, about 1.41, and the texture is then stretched
  // by the remaining 1.06. A ratio of zero or below ends in a scale the next check turns away.
  const float steps = std::round(std::log2(ratio) * 4) / 4;
  const float scale = base_.s * std::exp2(steps);
  if (!(scale > 0) || !std::isfinite(scale)) return;
  // The small allowance keeps float error from adding a pixel: 100.004 still gives 100, not 101.
  const int w = static_cast<int>(std::ceil(area.w * scale - 0.01f)), h = static_cast<int>(std::ceil(area.h * scale - 0.01f));
  // The size is part of the name, so one key shown at two scales keeps two pictures, rather than
  // redrawing one back and forth. The state is left out, so a change of state replaces the old
  // picture.
  const std::string id = key.name + '#' + std::to_string(w) + 'x' + std::to_string(h);
  const Picture* picture = Ensure(id, key.state, w, h, {area.x, area.y}, scale, art);
  if (!picture) return;
  const SDL_FPoint p = ToSdl(xf.Apply({area.x, area.y}));
  const float k = xf.s / scale;
  const SDL_FPoint pivot = ToSdl(xf.Apply(at.pivot));
  const float sx = at.stretchX > 0 && std::isfinite(at.stretchX) ? at.stretchX : 1;
  const float sy = at.stretchY > 0 && std::isfinite(at.stretchY) ? at.stretchY : 1;
  // Stretching works outwards from the pivot, which stays put: with the pivot at 100, a left edge
  // at 80 and a stretch of 1.5, the edge moves to 70. A stretch that is not positive and finite
  // counts as 1.
  const SDL_FRect to{pivot.x + (p.x - pivot.x) * sx, pivot.y + (p.y - pivot.y) * sy, static_cast<float>(w) * k * sx,
                     static_cast<float>(h) * k * sy};
  Present(*picture, to, Sdl(at.tint), at.degrees, pivot);
}

void SdlPainter::DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll, const PictureArt& art) {
  if (!(band.w > 0) || !(band.h > 0) || !(period > 1) || !std::isfinite(scroll) || !std::isfinite(band.x) ||
      !std::isfinite(band.y) || !art)
    return;
  // A copy: drawing the picture pushes onto the transforms.
  const PaintTransform xf = transforms_.top();
  // A whole number of pixels a period, so the copies meet without a seam.
  const int w = static_cast<int>(std::lround(period * xf.s)), h = static_cast<int>(std::ceil(band.h * xf.s - 0.01f));
  if (w <= 0) return;
  // The scale follows from the rounded width, so that one period of the art fills the picture
  // exactly. It can differ slightly from the transform's own scale.
  const float scale = static_cast<float>(w) / period;
  const std::string id = key.name + '#' + std::to_string(w) + 'x' + std::to_string(h);
  const Picture* picture = Ensure(id, key.state, w, h, {band.x, band.y}, scale, art);
  if (!picture) return;
  const SDL_FPoint a = ToSdl(xf.Apply({band.x, band.y})), b = ToSdl(xf.Apply({band.right(), band.bottom()}));
  // The first and last copies usually stick out past the band, and this cuts them off. No return
  // may come between here and PopClip.
  PushClip(band);
  const SDL_Color tint = Sdl({255, 255, 255, 255});
  // With a width of 400 and a scroll of 2.25, the shift is 100: the first copy starts 100 pixels
  // left of the band, the next at 300, and so on to the right edge. The shift is rounded so that
  // copies stay on whole pixels.
  const float shift = static_cast<float>(std::lround((scroll - std::floor(scroll)) * static_cast<float>(w)));
  for (float x = std::round(a.x) - shift; x < b.x; x += static_cast<float>(w))
    Present(*picture, {x, a.y, static_cast<float>(w), static_cast<float>(h)}, tint);
  PopClip();
}

void SdlPainter::Shape(std::string id, SDL_FRect bounds, SDL_Color tint, const PictureArt& draw) {
  if (tint.a == 0 || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !(bounds.w > 0) || !(bounds.h > 0)) return;
  // Whole pixels around the shape, which is drawn moved to start on a whole pixel: a shape that
  // only moves keeps its picture, landing on the nearest pixel.
  const float rx = std::round(bounds.x), ry = std::round(bounds.y);
  const float x0 = rx - 1, y0 = ry - 1;
  const int w = static_cast<int>(std::ceil(bounds.w)) + 3, h = static_cast<int>(std::ceil(bounds.h)) + 3;
  id += '#' + std::to_string(w) + 'x' + std::to_string(h);
  // Puts the shape exactly one pixel inside the picture wherever it stands. Bounds starting at
  // 10.3 and 20.2 wide give rx 10, x0 9, a width of 24 and an origin of 9.3, so the shape runs
  // from 1 to 21.2 in the picture. Shown at 9, it appears to start at 10. The spare pixels leave
  // room for soft edges.
  const Point origin{x0 + bounds.x - rx, y0 + bounds.y - ry};
  const SDL_FRect to{x0, y0, static_cast<float>(w), static_cast<float>(h)};
  // The software renderer blends a tinted picture for several times what an untinted one costs:
  // a shape shown in the same tint in an earlier frame is drawn into a picture of that colour
  // and shown untinted. A tint that changes every frame (a fade) keeps tinting the white picture,
  // so a fade makes no picture a frame.
  if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "@%02x%02x%02x%02x", tint.r, tint.g, tint.b, tint.a);
    const std::string coloured = id + hex;
    auto [seen, fresh] = tintsSeen_.try_emplace(coloured, TintSeen{frame_, frame_});
    seen->second.last = frame_;
    // The first frame in a tint only notes it, however often the shape is shown in that frame; the
    // coloured picture is made from a later frame on. If it can't be made, the white one below
    // still serves.
    if (!fresh && seen->second.first < frame_)
      if (const Picture* picture = Ensure(coloured, 0, w, h, origin, 1, draw, &tint))
        return Present(*picture, to, SDL_Color{255, 255, 255, 255});
  }
  // One white picture serves every colour of the same outline.
  if (const Picture* white = Ensure(id, 0, w, h, origin, 1, draw)) Present(*white, to, tint);
}

namespace {

// A shape's outline in its name, at an eighth of a pixel.
std::string Eighths(std::initializer_list<float> values) {
  // 20.2 becomes lround(161.6), written as "162,". Outlines that round alike share one picture,
  // which stops tiny float differences from making new ones. The comma keeps 1 and 23 apart from
  // 12 and 3.
  std::string out;
  for (float v : values) {
    out += std::to_string(std::lround(v * 8));
    out += ',';
  }
  return out;
}

}  // namespace

// Needs no picture. Each edge is rounded by itself, not the width, so boxes that share an edge at
// 10.4 both put it at 10 and meet without a seam. A box whose edges round together is not drawn.
void SdlPainter::FillRect(Box box, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint a = ToSdl(xf.Apply({box.x, box.y})), b = ToSdl(xf.Apply({box.right(), box.bottom()}));
  // Must come before the rounding, as lround has no defined result for infinity or a value that is
  // not a number.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const SDL_Color c = Sdl(color);
  if (c.a == 0) return;
  const auto x0 = std::lround(a.x), y0 = std::lround(a.y), x1 = std::lround(b.x), y1 = std::lround(b.y);
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  queue_.Fill(r, c);
}

void SdlPainter::FillRoundedRect(Box box, float radius, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint p = ToSdl(xf.Apply({box.x, box.y}));
  const SDL_FRect r{p.x, p.y, box.w * xf.s, box.h * xf.s};
  // At most half the shorter side, where the ends become half circles.
  const float rad = std::clamp(radius * xf.s, 0.0f, std::min(r.w, r.h) / 2);
  // FillRect applies the transform itself, so it is given the canvas box and not the pixel one. A
  // corner under half a pixel would hardly show, and a plain fill needs no picture.
  if (!(rad >= 0.5f)) return FillRect(box, color);
  // The outline in the name leaves out the position, so a moving box keeps its picture. The art
  // still paints at its real pixel place, and the origin Shape passes on shifts it into the
  // picture.
  Shape("rr" + Eighths({r.w, r.h, rad}), r, Sdl(color), [=](Painter& q) {
    q.FillRoundedRect({r.x, r.y, r.w, r.h}, rad, Rgba{255, 255, 255, 255});
  });
}

void SdlPainter::FillGradient(Box box, float radius, Rgba top, Rgba bottom) {
  if (top == bottom) return FillRoundedRect(box, radius, top);
  if (!(box.w > 0) || !(box.h > 0)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint p = ToSdl(xf.Apply({box.x, box.y}));
  const SDL_FRect r{p.x, p.y, box.w * xf.s, box.h * xf.s};
  const float rad = std::clamp(radius * xf.s, 0.0f, std::min(r.w, r.h) / 2);
  // Packs the four channels into one number for the name, so each pair of colours gets a picture
  // of its own.
  auto hex = [](Rgba c) {
    return std::to_string(static_cast<unsigned>(c.r) << 24 | static_cast<unsigned>(c.g) << 16 | static_cast<unsigned>(c.b) << 8 | c.a);
  };
  // The colours are the picture's own; only the opacity tints it.
  Shape("gr" + hex(top) + '-' + hex(bottom) + Eighths({r.w, r.h, rad}), r,
        Sdl({255, 255, 255, 255}), [=](Painter& q) { q.FillGradient({r.x, r.y, r.w, r.h}, rad, top, bottom); });
}

void SdlPainter::FillShadow(Box box, float radius, float blur, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0) || !(blur >= 0)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint p = ToSdl(xf.Apply({box.x, box.y}));
  const float b = std::max(1.0f, blur * xf.s), rad = radius * xf.s;
  const SDL_FRect r{p.x, p.y, box.w * xf.s, box.h * xf.s};
  // The bounds must hold the blur as well, which is given half its width beyond each side. At
  // least one pixel of blur is used, even when zero is asked for.
  const SDL_FRect outer{r.x - b / 2, r.y - b / 2, r.w + b, r.h + b};
  Shape("sh" + Eighths({r.w, r.h, rad, b}), outer, Sdl(color), [=](Painter& q) {
    q.FillShadow({r.x, r.y, r.w, r.h}, rad, b, Rgba{255, 255, 255, 255});
  });
}

void SdlPainter::FillEllipse(Point centre, float rx, float ry, Rgba color) {
  if (!(rx > 0) || !(ry > 0)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint c = ToSdl(xf.Apply(centre));
  const float prx = rx * xf.s, pry = ry * xf.s;
  const SDL_FRect r{c.x - prx, c.y - pry, 2 * prx, 2 * pry};
  const SDL_Color tint = Sdl(color);
  // Larger ellipses get a picture for their own size. These share one, so a radius that changes
  // each frame rasterises nothing new.
  if (prx < kDotRadius && pry < kDotRadius) {
    // Sparks, stars and smoke change size every frame: one disc, scaled.
    const Picture* disc = Ensure("dot", 0, 64, 64, {0, 0}, 1, [](Painter& q) {
      q.FillEllipse({32, 32}, 31, 31, Rgba{255, 255, 255, 255});
    });
    if (!disc) return;
    // The disc has radius 31 in a picture 64 wide, leaving a one pixel margin. The box is enlarged
    // by 32/31 so that the disc itself, not the margin, comes out at the radius asked for.
    const float k = 32.0f / 31.0f;
    Present(*disc, {c.x - prx * k, c.y - pry * k, 2 * prx * k, 2 * pry * k}, tint);
    return;
  }
  Shape("el" + Eighths({prx, pry}), r, tint, [=](Painter& q) {
    q.FillEllipse({c.x, c.y}, prx, pry, Rgba{255, 255, 255, 255});
  });
}

// The corners go into pixels first and their extremes give the bounds. A single corner that is not
// finite drops the whole polygon.
void SdlPainter::FillPolygon(std::span<const Point> points, Rgba color) {
  if (points.size() < 3) return;
  const PaintTransform& xf = transforms_.top();
  std::vector<Point> px;
  px.reserve(points.size());
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Point q : points) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    const SDL_FPoint a = ToSdl(xf.Apply(q));
    px.push_back({a.x, a.y});
    x0 = std::min(x0, a.x), y0 = std::min(y0, a.y), x1 = std::max(x1, a.x), y1 = std::max(y1, a.y);
  }
  std::string id = "pg";
  // Corners are named relative to the top left of the bounds, so the same outline elsewhere finds
  // the same picture.
  for (Point q : px) id += Eighths({q.x - x0, q.y - y0});
  // `px` is captured by reference, which holds because Shape runs the art before it returns, if at
  // all.
  Shape(std::move(id), {x0, y0, x1 - x0, y1 - y0}, Sdl(color), [&px](Painter& q) {
    q.FillPolygon(px, Rgba{255, 255, 255, 255});
  });
}

void SdlPainter::StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                           Rgba color) {
  if (!(radius > 0) || !(thickness > 0) || !std::isfinite(fromRadians) || !std::isfinite(toRadians)) return;
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint c = ToSdl(xf.Apply(centre));
  // Half the thickness lies outside the radius, so the bounds go out that far. They are those of
  // the full circle, whatever angles the arc spans.
  const float r = radius * xf.s, t = thickness * xf.s, reach = r + t / 2;
  // An eighth of a radian would be far too coarse for the name, so the angles are multiplied by 64
  // and told apart at 1/512.
  Shape("ar" + Eighths({r, t, fromRadians * 64, toRadians * 64}),
        {c.x - reach, c.y - reach, 2 * reach, 2 * reach}, Sdl(color), [=](Painter& q) {
          q.StrokeArc({c.x, c.y}, r, t, fromRadians, toRadians, Rgba{255, 255, 255, 255});
        });
}

// Returns the index into two lists that must grow together: the texture for DrawImage, and the
// pixels for art rasterised by Cairo. Nothing is removed before the painter goes, so ids stay
// valid. Failure gives -1, which DrawImage ignores.
ImageId SdlPainter::CreateImage(int width, int height, std::span<const std::uint32_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return -1;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return -1;
  ++imagesMade_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(t, nullptr, rgba.data(), width * 4);
  images_.push_back(t);
  imagePixels_.push_back({width, height, {rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height}});
  return static_cast<ImageId>(images_.size()) - 1;
}

void SdlPainter::DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return;
  if (!(box.w > 0) || !(box.h > 0) || !(window.width > 0) || !(window.height > 0)) return;
  if (!std::isfinite(window.u) || !std::isfinite(window.v)) return;
  // Keep the offsets small so float texture coordinates stay exact on a long drive.
  window.u -= std::floor(window.u);
  window.v -= std::floor(window.v);
  const PaintTransform& xf = transforms_.top();
  const SDL_Color c = Sdl(tint);
  SDL_Texture* texture = images_[static_cast<std::size_t>(image)];
  const auto [iw, ih] = std::pair{static_cast<float>(imagePixels_[static_cast<std::size_t>(image)].width),
                                  static_cast<float>(imagePixels_[static_cast<std::size_t>(image)].height)};
  // Cuts a span at each whole number, where the image starts again: from 0.75 over 1.5 gives 0.75,
  // 1, 2 and 2.25. The limit on entries keeps a huge window from looping without end.
  auto cuts = [](float from, float span) {
    std::vector<float> out{from};
    for (float k = std::floor(from) + 1; k < from + span && out.size() < 64; k += 1) out.push_back(k);
    out.push_back(from + span);
    return out;
  };
  // The image repeats: one copy of the part of it each tile of the window shows.
  const std::vector<float> us = cuts(window.u, window.width), vs = cuts(window.v, window.height);
  for (std::size_t i = 0; i + 1 < us.size(); ++i)
    for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
      // The tile a piece starts in; the small nudge keeps a start just below a whole number from
      // being taken for the tile before.
      const float k = std::floor(us[i] + 1e-6f), l = std::floor(vs[j] + 1e-6f);
      const float x0 = box.x + (us[i] - window.u) / window.width * box.w;
      const float x1 = box.x + (us[i + 1] - window.u) / window.width * box.w;
      const float y0 = box.y + (vs[j] - window.v) / window.height * box.h;
      const float y1 = box.y + (vs[j + 1] - window.v) / window.height * box.h;
      const SDL_FPoint a = ToSdl(xf.Apply({x0, y0})), b = ToSdl(xf.Apply({x1, y1}));
      // In an image 256 wide, the piece from 0.75 to 1 reads 64 pixels from 192, and fills the
      // first sixth of a window 1.5 wide.
      const SDL_Rect src{static_cast<int>(std::lround((us[i] - k) * iw)), static_cast<int>(std::lround((vs[j] - l) * ih)),
                         static_cast<int>(std::lround((us[i + 1] - us[i]) * iw)), static_cast<int>(std::lround((vs[j + 1] - vs[j]) * ih))};
      const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
      if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) queue_.CopyScaled(texture, &src, dst, c);
    }
}

// Measured at the rounded pixel size that drawing uses, then divided by the scale back into canvas
// units: 24 pixels at a scale of 1.5 are 16 units. Text too small to show measures zero.
FontMetrics SdlPainter::Metrics(const TextStyle& style) {
  const int px = PixelSize(style.size);
  const float s = transforms_.top().s;
  if (px <= 0 || !(s > 0)) return {};
  const GlyphCache::Metrics m = glyphs_.FontMetrics(px, style.bold);
  return {m.ascent / s, m.descent / s, m.lineSkip / s};
}

// Walks kerning and advances just as DrawText does; change both together, or text will no longer
// fit the space measured for it.
float SdlPainter::TextWidth(std::string_view utf8, const TextStyle& style) {
  const int px = PixelSize(style.size);
  const float s = transforms_.top().s;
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
    // If the generation moved, glyphs fetched earlier may name places in pages since emptied, so
    // all are fetched once more. After the second pass what was fetched is used as it is.
    if (generation == glyphs_.generation()) break;
  }
  const SDL_FPoint origin = ToSdl(transforms_.top().Apply(baselineLeft));
  // Whole pixels keep glyph bitmaps sharp.
  const float ox = std::round(origin.x), oy = std::round(origin.y);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  int page = -1;
  // Sends the quads gathered for one page. Clearing matters, because the indices count from the
  // first vertex of each batch.
  auto flushPage = [&] {
    if (page >= 0 && !indices.empty())
      queue_.Geometry(glyphs_.Page(page), vertices, indices);
    vertices.clear();
    indices.clear();
  };
  for (const auto& [g, pen] : placed) {
    if (g.page < 0) continue;
    if (g.page != page) {
      flushPage();
      page = g.page;
    }
    // The pen keeps its fractions and is rounded only here, so errors don't add up: advances of
    // 7.4 put glyphs at 0, 7 and 15.
    const float x0 = ox + std::round(pen) + g.left, y0 = oy + g.top;
    const float x1 = x0 + g.width, y1 = y0 + g.height;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{x0, y0}, c, {g.uv.x, g.uv.y}});
    vertices.push_back({{x1, y0}, c, {g.uv.x + g.uv.w, g.uv.y}});
    vertices.push_back({{x1, y1}, c, {g.uv.x + g.uv.w, g.uv.y + g.uv.h}});
    vertices.push_back({{x0, y1}, c, {g.uv.x, g.uv.y + g.uv.h}});
    // Two triangles that share the diagonal from top left to bottom right.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  flushPage();
}

void SdlPainter::PushClip(Box box) {
  const PaintTransform& xf = transforms_.top();
  const SDL_FPoint a = ToSdl(xf.Apply({box.x, box.y})), b = ToSdl(xf.Apply({box.right(), box.bottom()}));
  // Rounded outwards, so pixels partly inside the box are kept: 10.3 to 20.2 gives x 10 and width
  // 11.
  SDL_Rect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
             static_cast<int>(std::ceil(b.x) - std::floor(a.x)), static_cast<int>(std::ceil(b.y) - std::floor(a.y))};
  SDL_Rect out{};
  // An empty clip is still pushed, so that each PopClip matches its push and clips nested inside
  // stay empty.
  if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = SDL_Rect{0, 0, 0, 0};
  clips_.push_back(out);
  ApplyClip();
}

void SdlPainter::PopClip() {
  // The window's own clip at the bottom is never popped, so ApplyClip always has one to read.
  if (clips_.size() <= 1) return;
  clips_.pop_back();
  ApplyClip();
}

void SdlPainter::PushTransform(float dx, float dy, float scale) { transforms_.Push(dx, dy, scale); }

void SdlPainter::PopTransform() { transforms_.Pop(); }

void SdlPainter::PushOpacity(float opacity) { opacity_.Push(opacity); }

void SdlPainter::PopOpacity() { opacity_.Pop(); }

}  // namespace longhaul::frontend::sdl
