#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The drawing surface every front end implements: the window draws through SDL
// (frontend/sdl/SdlPainter), its cached pictures through Cairo (CairoPainter), and the page
// hands each frame to its Canvas 2D as one list of numbers (frontend/web/CanvasPainter).
// Everything above this line (the scene walk, the art, the rich text layout) is shared, so a new
// front end implements this interface and nothing else of the game.
//
// Coordinates are units of the logical canvas (engine/Canvas.h) with y pointing down; the painter maps
// them to pixels (scale and letterbox) itself.
namespace longhaul::frontend {

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Rgba, Rgba) = default;
};

struct Point {
  float x = 0, y = 0;
};

// An axis-aligned box: left, top, width, height.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
  bool Contains(Point p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// The part of a generated image to show, in image units: 0..1 covers it once, and the image
// repeats outside that range (a scrolled road is an offset x).
struct ImageWindow {
  float u = 0, v = 0, width = 1, height = 1;
};

using ImageId = int;

struct TextStyle {
  float size = 40;  // canvas units
  Rgba color;
  bool bold = false;
};

struct FontMetrics {
  float ascent = 0;      // above the baseline
  float descent = 0;     // below the baseline, positive
  float lineHeight = 0;  // baseline to baseline
};

class Painter;

// What a picture shows, for the painter's cache: pictures of one name and size are one picture,
// and a new state redraws it in place (a turned sky, a pressed pedal, another tint). `opaque`:
// the art covers its whole area with opaque paint, so a painter may show it without blending.
struct PictureKey {
  std::string name;
  std::uint64_t state = 0;
  bool opaque = false;
};

// How a picture is shown: stretched about a pivot (a flame as it flickers), turned about it
// (degrees counter-clockwise, as the scene turns its objects) and tinted (the tint multiplies
// its colour and opacity).
struct PicturePlacement {
  float degrees = 0;
  Point pivot;
  Rgba tint;
  float stretchX = 1, stretchY = 1;
};

// Draws a picture's content, in canvas units, exactly where it would draw it on screen.
using PictureArt = std::function<void(Painter&)>;

class Painter {
 public:
  virtual ~Painter() = default;

  virtual void FillRect(Box box, Rgba color) = 0;
  virtual void FillRoundedRect(Box box, float radius, Rgba color) = 0;
  // A vertical gradient from top to bottom, optionally with rounded corners.
  virtual void FillGradient(Box box, float radius, Rgba top, Rgba bottom) = 0;
  // A soft shadow: the rounded box blurred over `blur` units.
  virtual void FillShadow(Box box, float radius, float blur, Rgba color) = 0;
  virtual void FillEllipse(Point centre, float rx, float ry, Rgba color) = 0;
  // A simple polygon (no self-crossings), in either winding.
  virtual void FillPolygon(std::span<const Point> points, Rgba color) = 0;
  // A ring or arc outline of the given thickness.
  virtual void StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                         Rgba color) = 0;

  // A picture the front end made itself (RGBA, 8 bits a channel, row by row from the top).
  virtual ImageId CreateImage(int width, int height, std::span<const std::uint32_t> rgba) = 0;
  virtual void DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) = 0;

  // A cached picture of what `art` draws inside `area`: drawn once into an offscreen image at
  // the window's resolution (when first needed, when the key's state or the window's size
  // changes) and shown afterwards as that image, at `area` under the current transform. The
  // art may be called at any moment or not at all, so it draws from its captures alone. Text
  // stays out of pictures: it keeps its glyph cache and is drawn over them.
  virtual void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at = {}) = 0;
  // A picture one `period` wide and as tall as `band` (the art draws it in band.x .. band.x +
  // period), repeated across the band and moved left by `scroll` periods: scenery that scrolls.
  virtual void DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll,
                                    const PictureArt& art) = 0;

  virtual FontMetrics Metrics(const TextStyle& style) = 0;
  virtual float TextWidth(std::string_view utf8, const TextStyle& style) = 0;
  // One run of text in one style, starting at `baselineLeft`.
  virtual void DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) = 0;

  // Clipping boxes nest: each push narrows what the earlier ones allow.
  virtual void PushClip(Box box) = 0;
  virtual void PopClip() = 0;
  // Moves and scales what follows (about the origin, after the earlier transforms): the slide
  // of a panel, the punch of a button.
  virtual void PushTransform(float dx, float dy, float scale) = 0;
  virtual void PopTransform() = 0;
  // Multiplies the opacity of what follows.
  virtual void PushOpacity(float opacity) = 0;
  virtual void PopOpacity() = 0;
};

}  // namespace longhaul::frontend
