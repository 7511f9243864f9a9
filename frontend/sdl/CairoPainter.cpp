/*
 * Paints shapes, shadows, images and nested pictures into an off-screen Cairo surface and hands
 * the result over as straight-alpha ARGB words. Every drawing method goes through one Cairo
 * context, whose transform maps the caller's units to pixels and whose save stack carries clips
 * and transforms, while opacity has a stack of its own. Text metrics and new images are passed on
 * to the painter given at construction, and image pixels are looked up through the image source.
 * Pushes and pops must nest, and the pixels are taken once the drawing is done.
 */
#include "frontend/sdl/CairoPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace longhaul::frontend::sdl {

namespace {

constexpr double kPi = std::numbers::pi;

bool Finite(Box b) { return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h); }

}  // namespace

CairoPainter::CairoPainter(int width, int height, Point origin, float scale, Painter& measure, ImageSource images)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)),
      measure_(measure),
      images_(std::move(images)) {
  // Cairo applies the later call to a point first, so origin is subtracted before scaling: with
  // scale 2 and origin x 10, x 15 lands on pixel 10.
  cairo_scale(cr_, scale, scale);
  cairo_translate(cr_, -origin.x, -origin.y);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

CairoPainter::~CairoPainter() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// A Cairo error sticks to its context or surface and turns later drawing into nothing, so one
// check after the drawing covers all of it.
bool CairoPainter::ok() const {
  return cairo_status(cr_) == CAIRO_STATUS_SUCCESS && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

// Returns width_ * height_ words, row by row without Cairo's row padding. After an error they are
// all zero, which is fully transparent.
std::vector<std::uint32_t> CairoPainter::TakeArgb() {
  cairo_surface_flush(surface_);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  if (!ok()) return out;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      // Opaque pixels are the same in both forms, and a zero alpha must not reach the division
      // below.
      if (a == 255 || a == 0) {
        to[x] = a ? p : 0;
        continue;
      }
      // Cairo keeps colour premultiplied; the window's textures blend straight colour.
      auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      // With a = 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. Adding half of a rounds to
      // nearest.
      to[x] = a << 24 | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF);
    }
  }
  return out;
}

void CairoPainter::SetColor(Rgba c) {
  cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, Alpha(c));
}

// Needs positive width and height, since clamp requires its lower bound not to exceed the upper.
// The radius stops at half the shorter side: a 100 by 20 box asked for radius 50 gets 10 and
// becomes a pill. Cairo joins the four arcs with straight lines.
void CairoPainter::RoundedPath(cairo_t* cr, Box b, float radius) {
  const double r = std::clamp(static_cast<double>(radius), 0.0, std::min(b.w, b.h) / 2.0);
  cairo_new_path(cr);
  if (r <= 0) {
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    return;
  }
  cairo_arc(cr, b.x + b.w - r, b.y + r, r, -kPi / 2, 0);
  cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, kPi / 2);
  cairo_arc(cr, b.x + r, b.y + b.h - r, r, kPi / 2, kPi);
  cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void CairoPainter::FillRect(Box box, Rgba color) { FillRoundedRect(box, 0, color); }

void CairoPainter::FillRoundedRect(Box box, float radius, Rgba color) {
  // Written as !(w > 0) so that NaN is rejected along with zero and negative sizes.
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box) || color.a == 0) return;
  RoundedPath(cr_, box, std::isfinite(radius) ? radius : 0);
  SetColor(color);
  cairo_fill(cr_);
}

void CairoPainter::FillGradient(Box box, float radius, Rgba top, Rgba bottom) {
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box)) return;
  if (top == bottom) return FillRoundedRect(box, radius, top);
  RoundedPath(cr_, box, std::isfinite(radius) ? radius : 0);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, box.y, 0, box.y + box.h);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0, Alpha(top));
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0, Alpha(bottom));
  cairo_set_source(cr_, g);
  cairo_fill(cr_);
  // The context holds its own reference to the pattern, so this drops only the local one.
  cairo_pattern_destroy(g);
}

void CairoPainter::FillShadow(Box box, float radius, float blur, Rgba color) {
  if (!(box.w > 0) || !(box.h > 0) || !Finite(box) || !std::isfinite(blur) || !std::isfinite(radius) || color.a == 0)
    return;
  // The rounded box's edge fades linearly over `blur`, centred on the edge, computed from the
  // distance to the box in device pixels: a soft shadow with no banding, made once.
  double sx = 1, sy = 0;
  // The length of a transformed unit step gives device pixels per unit, without the translation.
  cairo_user_to_device_distance(cr_, &sx, &sy);
  const double scale = std::hypot(sx, sy);
  if (!(scale > 0)) return;
  // Half the fade's width in pixels: blur 8 at scale 2 gives 8. The minimum of 0.5 keeps about a
  // pixel of fade when blur is zero.
  const double half = std::max(0.5, blur * scale / 2);
  double x0 = box.x, y0 = box.y;
  cairo_user_to_device(cr_, &x0, &y0);
  const double w = box.w * scale, h = box.h * scale;
  const double r = std::clamp(radius * scale, 0.0, std::min(w, h) / 2);
  // Thin boxes lose some of their strength, so a soft spot is as faint as it is small.
  const double keep = std::clamp((std::min(w, h) + 1) / (2 * half + 1), 0.25, 1.0);
  const int left = static_cast<int>(std::floor(x0 - half)), top = static_cast<int>(std::floor(y0 - half));
  const int mw = static_cast<int>(std::ceil(w + 2 * half)) + 2, mh = static_cast<int>(std::ceil(h + 2 * half)) + 2;
  // Multiplied in 64 bits, because the product of two ints could overflow before it is compared.
  if (mw <= 0 || mh <= 0 || static_cast<long long>(mw) * mh > 64LL * 1024 * 1024) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const double cx = x0 + w / 2, cy = y0 + h / 2, hx = w / 2 - r, hy = h / 2 - r;
  // The shadow's strength inside reaches full where the box is thicker than the fade.
  const double inside = std::min(half, std::min(w, h) / 2 - 0.5);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) {
      const double px = left + x + 0.5 - cx, py = top + y + 0.5 - cy;
      const double qx = std::fabs(px) - hx, qy = std::fabs(py) - hy;
      // Signed distance from the pixel's centre to the rounded edge, negative inside. For a 100 by
      // 60 box with r = 10, hx is 40 and hy 20; a pixel 55 right of the centre has qx = 15, so the
      // distance is 15 - 10 = 5.
      const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
      // With half and inside both 8, a pixel 5 outside gets 3 / 16, one on the edge 1 / 2, and one
      // 8 or more inside gets 1.
      const double t = std::clamp((half - outside) / (half + std::max(inside, 0.5)), 0.0, 1.0);
      data[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<unsigned char>(std::lround(t * 255));
    }
  cairo_surface_mark_dirty(mask);
  cairo_save(cr_);
  // The mask is already in device pixels, so the drawing transform must not apply to it again. The
  // clip still holds.
  cairo_identity_matrix(cr_);
  cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, Alpha(color) * keep);
  cairo_mask_surface(cr_, mask, left, top);
  cairo_restore(cr_);
  cairo_surface_destroy(mask);
}

void CairoPainter::FillEllipse(Point c, float rx, float ry, Rgba color) {
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(rx) || !std::isfinite(ry) ||
      color.a == 0)
    return;
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, c.x, c.y);
  cairo_scale(cr_, rx, ry);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
  // The path keeps its points as already transformed, so the unit circle remains an ellipse after
  // the scale is undone.
  cairo_restore(cr_);
  SetColor(color);
  cairo_fill(cr_);
}

void CairoPainter::FillPolygon(std::span<const Point> points, Rgba color) {
  // Fewer than three points enclose no area. One point that is not finite drops the whole polygon.
  if (points.size() < 3 || color.a == 0) return;
  for (Point q : points)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  cairo_close_path(cr_);
  SetColor(color);
  // Where an outline overlaps itself in the same direction the fill stays solid; the even-odd rule
  // would leave a hole.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
}

void CairoPainter::StrokeArc(Point c, float radius, float thickness, float from, float to, Rgba color) {
  if (!(radius > 0) || !(thickness > 0) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(c.x) ||
      !std::isfinite(c.y) || !std::isfinite(radius) || !std::isfinite(thickness) || color.a == 0)
    return;
  // Angles run counter-clockwise with y up, as in the art; Cairo's run clockwise with y down.
  cairo_new_path(cr_);
  if (to >= from) cairo_arc_negative(cr_, c.x, c.y, radius, -from, -to);
  else cairo_arc(cr_, c.x, c.y, radius, -from, -to);
  cairo_set_line_width(cr_, thickness);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  SetColor(color);
  cairo_stroke(cr_);
}

// DrawImage finds pixels through images_, so that source must know the ids made here, or nothing
// is drawn for them.
ImageId CairoPainter::CreateImage(int width, int height, std::span<const std::uint32_t> rgba) {
  return measure_.CreateImage(width, height, rgba);
}

void CairoPainter::DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) {
  const ImagePixels* px = images_ ? images_(image) : nullptr;
  if (!px || px->width <= 0 || px->height <= 0 || !(box.w > 0) || !(box.h > 0) || !(window.width > 0) ||
      !(window.height > 0) || !Finite(box) || !std::isfinite(window.u) || !std::isfinite(window.v))
    return;
  // RGBA bytes to Cairo's premultiplied native words, tinted on the way.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px->width, px->height);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < px->height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < px->width; ++x) {
      const std::uint32_t v = px->rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(px->width) + static_cast<std::size_t>(x)];
      const std::uint32_t a = ((v >> 24) & 0xFF) * tint.a / 255;
      // Tints, then premultiplies, as Cairo's format requires: c = 200 with k = 128 gives 100, and
      // with a = 128 that becomes 50.
      auto ch = [a](std::uint32_t c, std::uint8_t k) { return c * k / 255 * a / 255; };
      row[x] = a << 24 | ch(v & 0xFF, tint.r) << 16 | ch((v >> 8) & 0xFF, tint.g) << 8 | ch((v >> 16) & 0xFF, tint.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // Pattern space is image pixels: the box shows the window's part of the repeating image.
  cairo_matrix_t m;
  cairo_matrix_init_identity(&m);
  // The last call acts first: box corner to zero, box size to window size, then the window's
  // offset. For a box at x 10, 100 wide, a 64 pixel image and a window with u 0.5 and width 2, x
  // 10 reads pixel 32 and x 110 pixel 160.
  cairo_matrix_translate(&m, window.u * px->width, window.v * px->height);
  cairo_matrix_scale(&m, window.width * px->width / box.w, window.height * px->height / box.h);
  cairo_matrix_translate(&m, -box.x, -box.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  cairo_set_source(cr_, pattern);
  cairo_save(cr_);
  cairo_clip(cr_);
  // The pattern's pixels carry only the tint, so the current opacity is applied here.
  cairo_paint_with_alpha(cr_, opacity_.top());
  cairo_restore(cr_);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(s);
}

void CairoPainter::DrawPicture(const PictureKey&, Box, const PictureArt& art, const PicturePlacement& at) {
  // A picture inside a picture is simply part of it.
  cairo_save(cr_);
  const bool turned = at.degrees != 0 && std::isfinite(at.degrees);
  const bool stretched = (at.stretchX != 1 || at.stretchY != 1) && at.stretchX > 0 && at.stretchY > 0 &&
                         std::isfinite(at.stretchX) && std::isfinite(at.stretchY);
  if (turned || stretched) {
    // Moving to the pivot and back again keeps that point in place while the picture turns or
    // stretches around it.
    cairo_translate(cr_, at.pivot.x, at.pivot.y);
    if (turned) cairo_rotate(cr_, -at.degrees * kPi / 180);
    if (stretched) cairo_scale(cr_, at.stretchX, at.stretchY);
    cairo_translate(cr_, -at.pivot.x, -at.pivot.y);
  }
  // cairo_save does not cover opacity_, so the art's opacity needs its own push and pop.
  PushOpacity(static_cast<float>(at.tint.a) / 255.0f);
  art(*this);
  PopOpacity();
  cairo_restore(cr_);
}

void CairoPainter::DrawScrollingPicture(const PictureKey&, Box band, float period, float scroll, const PictureArt& art) {
  // A period above 1 also bounds the number of copies drawn below.
  if (!(period > 1) || !std::isfinite(scroll) || !Finite(band)) return;
  PushClip(band);
  // Only the fraction of scroll counts: with period 400, 2.25 shifts by 100 and -0.25 by 300, so
  // copies start at or left of zero.
  const float shift = (scroll - std::floor(scroll)) * period;
  for (float x = -shift; x < band.w; x += period) {
    PushTransform(x, 0, 1);
    art(*this);
    PopTransform();
  }
  PopClip();
}

FontMetrics CairoPainter::Metrics(const TextStyle& style) { return measure_.Metrics(style); }

float CairoPainter::TextWidth(std::string_view utf8, const TextStyle& style) { return measure_.TextWidth(utf8, style); }

void CairoPainter::DrawText(Point, std::string_view, const TextStyle&) {}

// Saves even for an unusable box, so that each push has its pop; such a box clips everything away.
// Cairo intersects clips, so a nested one can only narrow the area.
void CairoPainter::PushClip(Box box) {
  cairo_save(cr_);
  ++saved_;
  cairo_new_path(cr_);
  if (Finite(box) && box.w > 0 && box.h > 0) cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  else cairo_rectangle(cr_, 0, 0, 0, 0);
  cairo_clip(cr_);
}

void CairoPainter::PopClip() {
  // A restore without a matching save would put the context into a lasting error, so a surplus pop
  // is ignored.
  if (saved_ <= 0) return;
  --saved_;
  cairo_restore(cr_);
}

void CairoPainter::PushTransform(float dx, float dy, float scale) {
  cairo_save(cr_);
  ++saved_;
  // Returns after the save, so the matching pop still balances when the transform is unusable.
  if (!std::isfinite(dx) || !std::isfinite(dy) || !(scale > 0) || !std::isfinite(scale)) return;
  cairo_translate(cr_, dx, dy);
  cairo_scale(cr_, scale, scale);
}

// Clips and transforms share one stack and one count, so they must be popped in the reverse of the
// order they were pushed.
void CairoPainter::PopTransform() { PopClip(); }

void CairoPainter::PushOpacity(float opacity) { opacity_.Push(opacity); }

void CairoPainter::PopOpacity() { opacity_.Pop(); }

}  // namespace longhaul::frontend::sdl
