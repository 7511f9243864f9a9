#include "frontend/web/CanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace longhaul::frontend::web {

namespace {

// Colours go as one number (exact in a float: 24 bits) and an alpha.
float PackRgb(Rgba c) { return static_cast<float>((c.r << 16) | (c.g << 8) | c.b); }

bool Finite(Box b) { return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h); }

Box Within(Box b, Box clip) {
  const float x0 = std::max(b.x, clip.x), y0 = std::max(b.y, clip.y);
  const float x1 = std::min(b.right(), clip.right()), y1 = std::min(b.bottom(), clip.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Opaque after the opacity it is drawn under.
bool Opaque(Rgba color, float opacity) { return std::round(static_cast<float>(color.a) * opacity) >= 255; }

}  // namespace

CanvasPainter::CanvasPainter(Measure measure, MakeImage makeImage)
    : measure_(std::move(measure)), makeImage_(std::move(makeImage)) {}

void CanvasPainter::BeginFrame(float pixelScale) {
  pixelScale_ = pixelScale > 0 && std::isfinite(pixelScale) ? pixelScale : 1;
  ++frame_;
  commands_.clear();
  text_.clear();
  transforms_.Reset();
  opacity_.Reset();
  clips_.clear();
  ops_.clear();
  solid_.clear();
  redrawn_.clear();
  dropped_ = false;
  // Each frame's replay starts without a clip.
  pageClipped_ = false;
  Evict();
}

namespace {

constexpr int kMaxPicturePixels = 4096;
// Shadows at least this large (canvas units squared, a twentieth of the canvas) become pictures.
constexpr float kShadowPictureArea = 1920.0f * 1080.0f / 20;
// Pictures not shown for this many frames are let go.
constexpr std::uint64_t kPictureFrames = 600;

}  // namespace

const CanvasPainter::Picture* CanvasPainter::Ensure(const std::string& id, const PictureKey& key, int w, int h,
                                                    Point origin, float scale, const PictureArt& art) {
  const std::uint64_t state = key.state;
  if (inPicture_ || w <= 0 || h <= 0 || w > kMaxPicturePixels || h > kMaxPicturePixels) return nullptr;
  auto [it, fresh] = pictures_.try_emplace(id);
  Picture& picture = it->second;
  picture.lastFrame = frame_;
  if (!fresh && picture.state == state) return &picture;
  if (fresh) picture.id = nextPicture_++;
  picture.state = state;
  picture.w = w;
  picture.h = h;
  picture.opaque = key.opaque;
  picture.solidFrom = picture.solidTo = 0;  // until the page has looked at the new one
  ++picturesDrawn_;
  redrawn_.push_back(picture.id);
  // The art draws in canvas units where it would on screen; the page maps them into the picture.
  Put(key.opaque ? kOpaquePictureBegin : kPictureBegin);
  Put(static_cast<float>(picture.id));
  Put(static_cast<float>(w));
  Put(static_cast<float>(h));
  Put(scale);
  Put(origin.x);
  Put(origin.y);
  const TransformStack transforms = transforms_;
  const OpacityStack opacity = opacity_;
  const std::vector<Box> clips = std::move(clips_);
  const bool pageClipped = pageClipped_;
  const Box pageClip = pageClip_;
  transforms_.Reset();
  opacity_.Reset();
  clips_.clear();
  pageClipped_ = false;
  inPicture_ = true;
  art(*this);
  inPicture_ = false;
  transforms_ = transforms;
  opacity_ = opacity;
  clips_ = clips;
  pageClipped_ = pageClipped;
  pageClip_ = pageClip;
  Put(kPictureEnd);
  return &picture;
}

void CanvasPainter::Show(const Picture& picture, Box to, Rgba tint, float degrees, Point pivot) {
  if (!(to.w > 0) || !(to.h > 0) || !Finite(to)) return;
  if (!Begin(kPicture, tint)) return;
  Put(static_cast<float>(picture.id));
  PutBox(to);
  PutColor(tint);
  if (!std::isfinite(degrees)) degrees = 0;
  Put(degrees);
  Put(pivot.x);
  Put(pivot.y);
  Box reach = to;
  if (degrees != 0) {
    // Turned about the pivot as the page turns it.
    const float a = -degrees * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
    float x0 = pivot.x, y0 = pivot.y, x1 = pivot.x, y1 = pivot.y;
    for (Point q : {Point{to.x, to.y}, Point{to.right(), to.y}, Point{to.x, to.bottom()}, Point{to.right(), to.bottom()}}) {
      const float dx = q.x - pivot.x, dy = q.y - pivot.y;
      const float x = pivot.x + dx * c - dy * s, y = pivot.y + dx * s + dy * c;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    reach = {x0, y0, x1 - x0, y1 - y0};
  }
  Drawn(reach, picture.id);
  if (degrees != 0 || !Opaque(tint, opacity_.top())) return;
  if (picture.opaque) {
    Solid(to);
  } else if (picture.solidTo > picture.solidFrom && std::fabs(to.w * pixelScale_ - static_cast<float>(picture.w)) < 0.05f &&
             std::fabs(to.h * pixelScale_ - static_cast<float>(picture.h)) < 0.05f) {
    // Copied pixel for pixel, its opaque rows stay opaque (the page found their outermost pixels
    // may not be: the margin FrameDamage takes off a cover leaves them out).
    const float row = 1 / pixelScale_;
    Solid({to.x, to.y + static_cast<float>(picture.solidFrom) * row, to.w,
           static_cast<float>(picture.solidTo - picture.solidFrom) * row});
  }
}

void CanvasPainter::Drawn(Box box, int picture, bool text, bool curved) {
  if (inPicture_) return;
  DrawnOp op;
  op.from = static_cast<std::uint32_t>(opStart_);
  op.to = static_cast<std::uint32_t>(commands_.size());
  op.box = box;
  if (!clips_.empty()) {
    op.clip = clips_.back();
    op.box = Within(box, op.clip);
  }
  op.picture = picture;
  op.text = text;
  op.curved = curved;
  ops_.push_back(op);
}

void CanvasPainter::Solid(Box box) {
  if (inPicture_ || ops_.empty()) return;
  if (!clips_.empty()) box = Within(box, clips_.back());
  if (box.w > 0 && box.h > 0) solid_.push_back({box, static_cast<std::uint32_t>(ops_.size() - 1)});
}

void CanvasPainter::SolidRows(int picture, int from, int to) {
  for (auto& [name, p] : pictures_) {
    if (p.id != picture) continue;
    if (from >= 0 && to <= p.h && from < to) p.solidFrom = from, p.solidTo = to;
    return;
  }
}

void CanvasPainter::Evict() {
  if (frame_ % 60 != 0) return;
  std::erase_if(shadowsSeen_, [this](const auto& entry) { return entry.second + 2 < frame_; });
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frame_ - it->second.lastFrame > kPictureFrames) {
      Put(kPictureDrop);
      Put(static_cast<float>(it->second.id));
      dropped_ = true;
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void CanvasPainter::DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at) {
  if (!(area.w > 0) || !(area.h > 0) || !Finite(area) || !art) return;
  // Inside a picture, the art draws straight into it.
  if (inPicture_) return art(*this);
  const PaintTransform xf = transforms_.top();
  // Drawn at the page's scale; a passing zoom (the punch of a button) scales the picture
  // instead of drawing it again, and only a lasting one gets pictures of its own.
  const float steps = std::round(std::log2(xf.s) * 4) / 4;
  const float scale = pixelScale_ * std::exp2(steps);
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const int w = static_cast<int>(std::ceil(area.w * scale - 0.01f)), h = static_cast<int>(std::ceil(area.h * scale - 0.01f));
  const std::string id = key.name + '#' + std::to_string(w) + 'x' + std::to_string(h);
  const Picture* picture = Ensure(id, key, w, h, {area.x, area.y}, scale, art);
  if (!picture) return art(*this);
  const Point p = xf.Apply({area.x, area.y});
  const float k = xf.s / scale;  // canvas units a picture pixel
  const Point pivot = xf.Apply(at.pivot);
  const float sx = at.stretchX > 0 && std::isfinite(at.stretchX) ? at.stretchX : 1;
  const float sy = at.stretchY > 0 && std::isfinite(at.stretchY) ? at.stretchY : 1;
  Show(*picture,
       {pivot.x + (p.x - pivot.x) * sx, pivot.y + (p.y - pivot.y) * sy, static_cast<float>(w) * k * sx,
        static_cast<float>(h) * k * sy},
       at.tint, at.degrees, pivot);
}

void CanvasPainter::DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll,
                                         const PictureArt& art) {
  if (!(band.w > 0) || !(band.h > 0) || !(period > 1) || !std::isfinite(scroll) || !Finite(band) || !art) return;
  if (inPicture_) return;
  const PaintTransform xf = transforms_.top();
  const float px = pixelScale_ * xf.s;  // page pixels a unit of the art
  // A whole number of pixels a period, so the copies meet without a seam.
  const int w = static_cast<int>(std::lround(period * px)), h = static_cast<int>(std::ceil(band.h * px - 0.01f));
  if (w <= 0) return;
  const float scale = static_cast<float>(w) / period;
  const std::string id = key.name + '#' + std::to_string(w) + 'x' + std::to_string(h);
  const Picture* picture = Ensure(id, key, w, h, {band.x, band.y}, scale, art);
  if (!picture) return;
  const Point a = xf.Apply({band.x, band.y}), b = xf.Apply({band.right(), band.bottom()});
  const float pixel = 1 / pixelScale_;  // canvas units a page pixel
  const float width = static_cast<float>(w) * pixel, height = static_cast<float>(h) * pixel;
  const float shift = static_cast<float>(std::lround((scroll - std::floor(scroll)) * static_cast<float>(w))) * pixel;
  PushClip(band);
  for (float x = std::round(a.x / pixel) * pixel - shift; x < b.x; x += width)
    Show(*picture, {x, a.y, width, height}, Rgba{}, 0, {});
  PopClip();
}

bool CanvasPainter::Begin(int op, Rgba color) {
  if (static_cast<float>(color.a) * opacity_.top() < 0.5f) return false;
  if (!clips_.empty()) {
    const Box& c = clips_.back();
    if (!(c.w > 0) || !(c.h > 0)) return false;
    if (!pageClipped_ || c.x != pageClip_.x || c.y != pageClip_.y || c.w != pageClip_.w || c.h != pageClip_.h) {
      Put(kClip);
      PutBox(c);
      pageClipped_ = true;
      pageClip_ = c;
    }
  } else if (pageClipped_) {
    Put(kClip);
    PutBox({0, 0, -1, -1});
    pageClipped_ = false;
  }
  opStart_ = commands_.size();
  Put(static_cast<float>(op));
  return true;
}

void CanvasPainter::PutColor(Rgba color) {
  Put(PackRgb(color));
  Put(std::clamp(std::round(static_cast<float>(color.a) * opacity_.top()), 0.0f, 255.0f));
}

void CanvasPainter::PutBox(Box box) {
  Put(box.x);
  Put(box.y);
  Put(box.w);
  Put(box.h);
}

void CanvasPainter::FillRect(Box box, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box) || !Begin(kRect, color)) return;
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply({box.x, box.y});
  const Box at{p.x, p.y, box.w * xf.s, box.h * xf.s};
  PutBox(at);
  PutColor(color);
  Drawn(at);
  if (Opaque(color, opacity_.top())) Solid(at);
}

void CanvasPainter::FillRoundedRect(Box box, float radius, Rgba color) {
  if (!(radius > 0)) return FillRect(box, color);
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box) || !Begin(kRoundedRect, color)) return;
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply({box.x, box.y});
  const Box at{p.x, p.y, box.w * xf.s, box.h * xf.s};
  PutBox(at);
  Put(std::min(radius, std::min(box.w, box.h) / 2) * xf.s);
  PutColor(color);
  Drawn(at, 0, false, true);
}

void CanvasPainter::FillGradient(Box box, float radius, Rgba top, Rgba bottom) {
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box)) return;
  // The page skips nothing by alpha here: one end may be clear and the other not.
  if (!Begin(kGradient, top.a >= bottom.a ? top : bottom)) return;
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply({box.x, box.y});
  const Box at{p.x, p.y, box.w * xf.s, box.h * xf.s};
  PutBox(at);
  const float r = std::max(0.0f, std::min(radius, std::min(box.w, box.h) / 2)) * xf.s;
  Put(r);
  PutColor(top);
  PutColor(bottom);
  Drawn(at, 0, false, r > 0);
  if (!(r > 0) && Opaque(top, opacity_.top()) && Opaque(bottom, opacity_.top())) Solid(at);
}

void CanvasPainter::FillShadow(Box box, float radius, float blur, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box) || !(blur >= 0)) return;
  // A large shadow is several blended layers of its whole size, which the canvas blends anew
  // each frame; one that stays the same from frame to frame becomes a picture instead, one
  // blend a frame. Only once it has stayed: a shadow whose colour pulses would be a new picture
  // every frame. Under a fade the layers each take the opacity, which a picture would not.
  if (!inPicture_ && box.w * box.h >= kShadowPictureArea && opacity_.top() == 1.0f && std::isfinite(radius)) {
    char name[96];
    std::snprintf(name, sizeof name, "shadow %.3f %.3f %.3f %.3f %02x%02x%02x%02x", static_cast<double>(box.w),
                  static_cast<double>(box.h), static_cast<double>(radius), static_cast<double>(blur), color.r, color.g,
                  color.b, color.a);
    auto [seen, fresh] = shadowsSeen_.try_emplace(name, frame_);
    const bool steady = !fresh && seen->second + 1 >= frame_;
    seen->second = frame_;
    if (steady) {
      const float reach = blur / 2 + 2;
      DrawPicture({name}, {box.x - reach, box.y - reach, box.w + 2 * reach, box.h + 2 * reach},
                  [=](Painter& q) { q.FillShadow(box, radius, blur, color); });
      return;
    }
  }
  // Thin boxes lose some of their strength, so a soft spot is as faint as it is small (as on
  // the desktop).
  const float keep = std::clamp((std::min(box.w, box.h) + 1) / (blur + 1), 0.25f, 1.0f);
  Rgba c = color;
  c.a = static_cast<std::uint8_t>(static_cast<float>(color.a) * keep);
  if (!Begin(kShadow, c)) return;
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply({box.x, box.y});
  const Box at{p.x, p.y, box.w * xf.s, box.h * xf.s};
  PutBox(at);
  Put(std::max(0.0f, radius) * xf.s);
  const float spread = std::max(1.0f, blur * xf.s);
  Put(spread);
  PutColor(c);
  // The layers reach out half the blur.
  Drawn({at.x - spread / 2, at.y - spread / 2, at.w + spread, at.h + spread}, 0, false, true);
}

void CanvasPainter::FillEllipse(Point centre, float rx, float ry, Rgba color) {
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !Begin(kEllipse, color)) return;
  const PaintTransform& xf = transforms_.top();
  const Point c = xf.Apply(centre);
  Put(c.x);
  Put(c.y);
  Put(rx * xf.s);
  Put(ry * xf.s);
  PutColor(color);
  Drawn({c.x - rx * xf.s, c.y - ry * xf.s, 2 * rx * xf.s, 2 * ry * xf.s}, 0, false, true);
}

void CanvasPainter::FillPolygon(std::span<const Point> points, Rgba color) {
  if (points.size() < 3) return;
  for (Point q : points)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
  if (!Begin(kPolygon, color)) return;
  const PaintTransform& xf = transforms_.top();
  Put(static_cast<float>(points.size()));
  PutColor(color);
  Point low = xf.Apply(points[0]), high = low;
  for (Point q : points) {
    const Point a = xf.Apply(q);
    Put(a.x);
    Put(a.y);
    low = {std::min(low.x, a.x), std::min(low.y, a.y)};
    high = {std::max(high.x, a.x), std::max(high.y, a.y)};
  }
  Drawn({low.x, low.y, high.x - low.x, high.y - low.y}, 0, false, true);
}

void CanvasPainter::StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                              Rgba color) {
  if (!(radius > 0) || !(thickness > 0) || !std::isfinite(fromRadians) || !std::isfinite(toRadians)) return;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !Begin(kArc, color)) return;
  const PaintTransform& xf = transforms_.top();
  const Point c = xf.Apply(centre);
  Put(c.x);
  Put(c.y);
  Put(radius * xf.s);
  Put(thickness * xf.s);
  Put(fromRadians);
  Put(toRadians);
  PutColor(color);
  const float reach = (radius + thickness / 2) * xf.s;
  Drawn({c.x - reach, c.y - reach, 2 * reach, 2 * reach}, 0, false, true);
}

ImageId CanvasPainter::CreateImage(int width, int height, std::span<const std::uint32_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return -1;
  return makeImage_(width, height, rgba);
}

void CanvasPainter::DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) {
  if (image < 0 || !(box.w > 0) || !(box.h > 0) || !Finite(box) || !(window.width > 0) || !(window.height > 0)) return;
  if (!std::isfinite(window.u) || !std::isfinite(window.v) || !std::isfinite(window.width) ||
      !std::isfinite(window.height))
    return;
  if (!Begin(kImage, tint)) return;
  // Keep the offsets small so a long drive keeps its precision.
  window.u -= std::floor(window.u);
  window.v -= std::floor(window.v);
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply({box.x, box.y});
  Put(static_cast<float>(image));
  const Box at{p.x, p.y, box.w * xf.s, box.h * xf.s};
  PutBox(at);
  Put(window.u);
  Put(window.v);
  Put(window.width);
  Put(window.height);
  PutColor(tint);
  Drawn(at);
}

FontMetrics CanvasPainter::Metrics(const TextStyle& style) {
  if (!(style.size > 0)) return {};
  return {style.size * kAscent, style.size * kDescent, style.size * kLineHeight};
}

float CanvasPainter::TextWidth(std::string_view utf8, const TextStyle& style) {
  if (!(style.size > 0) || utf8.empty()) return 0;
  // Measured at the size itself, whatever the page's scale, so a label breaks its lines the
  // same on a phone as on a full-HD desktop.
  char head[32];
  std::snprintf(head, sizeof head, "%c%.3f|", style.bold ? 'b' : 'r', static_cast<double>(style.size));
  std::string key = head;
  key.append(utf8);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // Labels with changing numbers would grow the cache for ever.
  if (widths_.size() > 20000) widths_.clear();
  const float width = measure_(utf8, style.bold, style.size);
  widths_.emplace(std::move(key), width);
  return width;
}

void CanvasPainter::DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty() || !(style.size > 0) || !std::isfinite(baselineLeft.x) || !std::isfinite(baselineLeft.y)) return;
  if (!Begin(kText, style.color)) return;
  const PaintTransform& xf = transforms_.top();
  const Point p = xf.Apply(baselineLeft);
  Put(p.x);
  Put(p.y);
  const float size = std::min(style.size * xf.s, 480.0f);
  Put(size);
  Put(style.bold ? 1.0f : 0.0f);
  PutColor(style.color);
  Put(static_cast<float>(text_.size()));
  Put(static_cast<float>(utf8.size()));
  text_.append(utf8);
  // No glyph of the page's fonts is wider than its size for each byte it takes, nor reaches
  // further above and below the baseline than this.
  Drawn({p.x - size / 4, p.y - size * 1.25f, size * (static_cast<float>(utf8.size()) + 0.5f), size * 1.75f}, 0, true);
}

void CanvasPainter::PushClip(Box box) {
  const PaintTransform& xf = transforms_.top();
  const Point a = xf.Apply({box.x, box.y});
  Box next{a.x, a.y, std::max(0.0f, box.w * xf.s), std::max(0.0f, box.h * xf.s)};
  if (!Finite(next)) next = {0, 0, 0, 0};
  if (!clips_.empty()) {
    const Box& c = clips_.back();
    const float x0 = std::max(c.x, next.x), y0 = std::max(c.y, next.y);
    const float x1 = std::min(c.right(), next.right()), y1 = std::min(c.bottom(), next.bottom());
    next = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(next);
}

void CanvasPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void CanvasPainter::PushTransform(float dx, float dy, float scale) { transforms_.Push(dx, dy, scale); }

void CanvasPainter::PopTransform() { transforms_.Pop(); }

void CanvasPainter::PushOpacity(float opacity) { opacity_.Push(opacity); }

void CanvasPainter::PopOpacity() { opacity_.Pop(); }

}  // namespace longhaul::frontend::web
