#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/view/PaintStacks.h"
#include "frontend/view/Painter.h"
#include "frontend/web/FrameDamage.h"

namespace longhaul::frontend::web {

// The painter of the browser page. Shapes are not drawn here: each call becomes a few numbers
// in one buffer a frame, which the page replays on its Canvas 2D in a single pass, so a frame
// crosses into JavaScript once rather than once a shape. Transforms, opacity and clips are
// worked out here as the desktop painter does, so the page only ever sees final canvas units,
// final alpha and a clip box.
class CanvasPainter final : public Painter {
 public:
  // What each number after an opcode means is written beside it in the page's replay.
  enum Op : int {
    kRect = 1,
    kRoundedRect,
    kGradient,
    kShadow,
    kEllipse,
    kPolygon,
    kArc,
    kImage,
    kText,
    kClip,
    kPictureBegin,  // what follows up to kPictureEnd draws into a picture
    kPictureEnd,
    kPicture,       // shows a picture
    kPictureDrop,   // a picture no longer shown: the page lets it go
    kOpaquePictureBegin,  // as kPictureBegin, for a picture the art covers with opaque paint
  };

  // Widths of a run of text in canvas units, from the page's own fonts (measured once a string).
  using Measure = std::function<float(std::string_view utf8, bool bold, float size)>;
  // A picture handed to the page; returns the page's id for it.
  using MakeImage = std::function<ImageId(int width, int height, std::span<const std::uint32_t> rgba)>;

  CanvasPainter(Measure measure, MakeImage makeImage);

  // `pixelScale`: the page's pixels a canvas unit (letterbox and devicePixelRatio), at which
  // pictures are drawn so they stay sharp.
  void BeginFrame(float pixelScale = 1);
  // Pictures drawn (made or redrawn) since the start, for the figures.
  std::uint64_t picturesDrawn() const { return picturesDrawn_; }
  // The frame's numbers and the text they point into (offset and length in bytes).
  const std::vector<float>& commands() const { return commands_; }
  const std::string& text() const { return text_; }
  // The frame's drawings, what they paint opaque, and the pictures drawn again in it: what the
  // page must be told of what changed (FrameDamage).
  const std::vector<DrawnOp>& ops() const { return ops_; }
  const std::vector<SolidBox>& solid() const { return solid_; }
  const std::vector<int>& redrawn() const { return redrawn_; }
  // The frame changes the page's pictures (draws one or lets one go): it must reach the page
  // even where it looks the same.
  bool changesPictures() const { return !redrawn_.empty() || dropped_; }
  // The page found these rows of a picture's pixels opaque from side to side (from, to), as it
  // drew it; where the picture shows them, what is behind does not show.
  void SolidRows(int picture, int from, int to);

  void FillRect(Box box, Rgba color) override;
  void FillRoundedRect(Box box, float radius, Rgba color) override;
  void FillGradient(Box box, float radius, Rgba top, Rgba bottom) override;
  void FillShadow(Box box, float radius, float blur, Rgba color) override;
  void FillEllipse(Point centre, float rx, float ry, Rgba color) override;
  void FillPolygon(std::span<const Point> points, Rgba color) override;
  void StrokeArc(Point centre, float radius, float thickness, float fromRadians, float toRadians,
                 Rgba color) override;
  ImageId CreateImage(int width, int height, std::span<const std::uint32_t> rgba) override;
  void DrawImage(ImageId image, Box box, ImageWindow window, Rgba tint) override;
  void DrawPicture(const PictureKey& key, Box area, const PictureArt& art, const PicturePlacement& at = {}) override;
  void DrawScrollingPicture(const PictureKey& key, Box band, float period, float scroll, const PictureArt& art) override;
  FontMetrics Metrics(const TextStyle& style) override;
  float TextWidth(std::string_view utf8, const TextStyle& style) override;
  void DrawText(Point baselineLeft, std::string_view utf8, const TextStyle& style) override;
  void PushClip(Box box) override;
  void PopClip() override;
  void PushTransform(float dx, float dy, float scale) override;
  void PopTransform() override;
  void PushOpacity(float opacity) override;
  void PopOpacity() override;

  // The same DejaVu faces as the desktop, in ems of the font size.
  static constexpr float kAscent = 0.928f, kDescent = 0.236f, kLineHeight = 1.164f;

 private:
  // False when nothing drawn now could show (an empty clip, no opacity left).
  bool Begin(int op, Rgba color);
  void Put(float value) { commands_.push_back(value); }
  // The drawing just put (from its opcode on) paints no further than `box`; `picture`, the
  // picture it shows; `curved`, its edges are curved or slanted (DrawnOp).
  void Drawn(Box box, int picture = 0, bool text = false, bool curved = false);
  // The drawing just put paints `box` opaque.
  void Solid(Box box);
  void PutColor(Rgba color);
  void PutBox(Box box);
  struct Picture {
    int id = 0;
    std::uint64_t state = 0;
    int w = 0, h = 0;
    std::uint64_t lastFrame = 0;
    bool opaque = false;
    int solidFrom = 0, solidTo = 0;  // rows the page found opaque
  };
  // The picture of this id and size, drawn now if it is new or its state changed; null when it
  // cannot be made (too large, or asked for while a picture is being drawn).
  const Picture* Ensure(const std::string& id, const PictureKey& key, int w, int h, Point origin, float scale,
                        const PictureArt& art);
  void Show(const Picture& picture, Box to, Rgba tint, float degrees, Point pivot);
  void Evict();

  Measure measure_;
  MakeImage makeImage_;
  std::vector<float> commands_;
  std::string text_;
  TransformStack transforms_;
  OpacityStack opacity_;
  std::vector<Box> clips_;
  std::vector<DrawnOp> ops_;
  std::vector<SolidBox> solid_;
  std::vector<int> redrawn_;
  bool dropped_ = false;
  std::size_t opStart_ = 0;  // where the drawing being put begins
  // The clip the page has now; it changes only when a drawing needs another.
  bool pageClipped_ = false;
  Box pageClip_;
  std::unordered_map<std::string, float> widths_;
  float pixelScale_ = 1;
  std::unordered_map<std::string, Picture> pictures_;
  // Large shadows by their shape and colour, and the last frame each was drawn in.
  std::unordered_map<std::string, std::uint64_t> shadowsSeen_;
  int nextPicture_ = 1;
  std::uint64_t frame_ = 0, picturesDrawn_ = 0;
  bool inPicture_ = false;
};

}  // namespace longhaul::frontend::web
