/*
 * Hashes a frame's drawing calls instead of carrying them out. A drawing call feeds an op code and
 * then its arguments into one running 64-bit hash, so the order of the calls counts as much as
 * their values. Begin resets that hash and has to come before the frame's calls; value() is read
 * after the last one. Image making and transforms go on to the wrapped painter as well, because
 * ids and text sizes come from it.
 */
#include "frontend/shell/FrameDigest.h"

namespace longhaul::frontend {

namespace {

constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

// The codes keep apart calls whose arguments are alike: the three pops carry no arguments at all
// and differ only here.
enum Ops : int {
  kBegin = 1, kRect, kRounded, kGradient, kShadow, kEllipse, kPolygon, kArc, kImageMade, kImage, kPicture,
  kScrolling, kText, kClip, kUnclip, kTransform, kUntransform, kOpacity, kUnopacity,
};

}  // namespace

void FrameDigest::Begin(int width, int height) {
  hash_ = kOffset;
  // The size is part of the digest, so a resized window gives a new value even when the calls stay
  // the same.
  Op(kBegin);
  Bytes(&width, sizeof width);
  Bytes(&height, sizeof height);
}

void FrameDigest::Bytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Multiplying after each xor makes a byte's position matter, and zero bytes count too. The
  // product wraps modulo 2^64, which is well defined for unsigned values.
  for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * kPrime;
}

void FrameDigest::Of(std::string_view s) {
  // The length goes first, so the end of the text cannot run into the bytes hashed after it.
  const std::size_t n = s.size();
  Bytes(&n, sizeof n);
  Bytes(s.data(), n);
}

void FrameDigest::Of(const PictureKey& key) {
  Of(key.name);
  Bytes(&key.state, sizeof key.state);
  Bytes(&key.opaque, sizeof key.opaque);
}

void FrameDigest::FillRect(Box box, Rgba color) {
  Op(kRect); Of(box); Of(color);
}
void FrameDigest::FillRoundedRect(Box box, float radius, Rgba color) {
  Op(kRounded); Of(box); Of(radius); Of(color);
}
void FrameDigest::FillGradient(Box box, float radius, Rgba top, Rgba bottom) {
  Op(kGradient); Of(box); Of(radius); Of(top); Of(bottom);
}
void FrameDigest::FillShadow(Box box, float radius, float blur, Rgba color) {
  Op(kShadow); Of(box); Of(radius); Of(blur); Of(color);
}
void FrameDigest::FillEllipse(Point centre, float rx, float ry, Rgba color) {
  Op(kEllipse); Of(centre); Of(rx); Of(ry); Of(color);
}
void FrameDigest::FillPolygon(std::span<const Point> points, Rgba color) {
  Op(kPolygon);
  for (Point p : points) Of(p);
  Of(color);
}
void FrameDigest::StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians, Rgba color) {
  Op(kArc); Of(centre); Of(radius); Of(thickness); Of(fromRadians); Of(toRadians); Of(color);
}
// Images are made once and kept; making one is drawing nothing yet, but the frame that made it
// must still be drawn.
ImageId FrameDigest::CreateImage(int width, int height, std::span<const std::uint32_t> rgba) {
  // The id is the real painter's own, and it alone is hashed; the size and the pixels stay out of
  // the digest.
  const ImageId id = measurer_.CreateImage(width, height, rgba);
  Op(kImageMade);
  Bytes(&id, sizeof id);
  return id;
}
void FrameDigest::DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) {
  Op(kImage); Bytes(&image, sizeof image); Of(box); Bytes(&window, sizeof window); Of(tint);
}
// The art is ignored, so whatever makes it draw differently has to show in the key, or the digest
// will not change.
void FrameDigest::DrawPicture(const PictureKey& key, Box area, const PictureArt&, const PicturePlacement& at) {
  Op(kPicture); Of(key); Of(area); Of(at.degrees); Of(at.pivot); Of(at.tint); Of(at.stretchX); Of(at.stretchY);
}
void FrameDigest::DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll, const PictureArt&) {
  Op(kScrolling); Of(key); Of(band); Of(period); Of(scroll);
}
void FrameDigest::DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) {
  Op(kText); Of(baselineLeft); Of(utf8); Of(style.size); Of(style.color); Bytes(&style.bold, sizeof style.bold);
}
// Clips and opacity are only hashed; unlike transforms, they never reach the measurer.
void FrameDigest::PushClip(Box box) {
  Op(kClip); Of(box);
}
void FrameDigest::PopClip() { Op(kUnclip); }
// The measurer follows the transforms: text is measured at the size it is drawn.
void FrameDigest::PushTransform(float dx, float dy, float scale) {
  Op(kTransform); Of(dx); Of(dy); Of(scale);
  measurer_.PushTransform(dx, dy, scale);
}
void FrameDigest::PopTransform() {
  Op(kUntransform);
  measurer_.PopTransform();
}
void FrameDigest::PushOpacity(float opacity) {
  Op(kOpacity); Of(opacity);
}
void FrameDigest::PopOpacity() { Op(kUnopacity); }

}  // namespace longhaul::frontend
