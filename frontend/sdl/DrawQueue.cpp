/*
 * Draws are recorded as ops rather than painted, each with the box it may touch and the part it
 * paints solid. Flush then works in two passes: from last to first it finds which rows and spans
 * of each draw stay uncovered by later opaque ones, and from first to last it hands those pieces
 * to SDL in their original order, so blending comes out the same. Between the passes the pieces
 * sit in one shared list that the ops index into. Begin must come before the first draw of a
 * frame, because it sizes the per-row cover table.
 */
#include "frontend/sdl/DrawQueue.h"

#include <algorithm>
#include <cmath>

namespace longhaul::frontend::sdl {

namespace {

// Rectangles that do not overlap give an all-zero one, which Push recognises by its size and
// drops.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
  return out;
}

// Whole pixels around a box in floats, one more each side for a filter's reach.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
  // Converting a float outside int's range is undefined, so non-finite edges give an empty box and
  // huge ones are held to 1e8, where right minus left still fits an int. For example, 10.2 to 20.5
  // gives left 9 and right 22, a width of 13.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return SDL_Rect{0, 0, 0, 0};
  auto clamp = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  const int left = clamp(std::floor(x0)) - 1, top = clamp(std::floor(y0)) - 1;
  return SDL_Rect{left, top, clamp(std::ceil(x1)) + 1 - left, clamp(std::ceil(y1)) + 1 - top};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

void DrawQueue::Begin(int outputWidth, int outputHeight) {
  // Pending ops hold bounds and row numbers of the old size, so they must go out before the size
  // and the cover table change.
  Flush();
  width_ = std::max(0, outputWidth);
  height_ = std::max(0, outputHeight);
  clip_ = SDL_Rect{0, 0, width_, height_};
  covered_.resize(static_cast<std::size_t>(height_));
  filtered_.clear();
}

// Stores the op under the current clip. Bounds are cut to the output as well, because Flush uses
// their rows as indices into covered_ without checking them.
void DrawQueue::Push(Op op, const SDL_Rect& reach, const SDL_Rect* opaqueOver) {
  op.clip = clip_;
  op.bounds = Intersect(reach, Intersect(clip_, SDL_Rect{0, 0, width_, height_}));
  if (op.bounds.w <= 0 || op.bounds.h <= 0) return;  // it would paint nothing
  // Only what is really painted may count as cover: an opaque box reaching past its clip must not
  // hide earlier draws outside that clip.
  if (opaqueOver) op.cover = Intersect(*opaqueOver, op.bounds);
  ops_.push_back(op);
}

void DrawQueue::Clear(SDL_Color colour) {
  Op op;
  op.kind = Kind::Clear;
  op.colour = colour;
  const SDL_Rect all{0, 0, width_, height_};
  // A clear ignores the clip.
  const SDL_Rect clip = clip_;
  // Push always cuts to clip_, so the clip is widened to the whole output for this one op and then
  // put back.
  clip_ = all;
  Push(op, all, colour.a == 255 ? &all : nullptr);
  clip_ = clip;
}

void DrawQueue::Fill(const SDL_Rect& box, SDL_Color colour) {
  Op op;
  op.kind = Kind::Fill;
  op.from = box;
  op.colour = colour;
  Push(op, box, colour.a == 255 ? &box : nullptr);
}

void DrawQueue::Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint, bool opaque) {
  Op op;
  op.kind = Kind::Copy;
  op.texture = texture;
  op.from = from;
  op.hasFrom = true;
  // Issue turns these back into ints; a float holds whole numbers exactly up to 16,777,216, far
  // beyond any pixel position in use.
  op.to = SDL_FRect{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w), static_cast<float>(to.h)};
  op.colour = tint;
  op.opaque = opaque;
  Push(op, to, opaque ? &to : nullptr);
}

void DrawQueue::CopyScaled(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to, SDL_Color tint) {
  Op op;
  op.kind = Kind::CopyScaled;
  op.texture = texture;
  if (from) {
    op.from = *from;
    op.hasFrom = true;
  }
  op.to = to;
  op.colour = tint;
  if (std::find(filtered_.begin(), filtered_.end(), texture) == filtered_.end()) filtered_.push_back(texture);
  // No opaque part is passed: the draw is blended, so whatever lies behind it must still be
  // painted.
  Push(op, Around(to.x, to.y, to.x + to.w, to.y + to.h), nullptr);
}

void DrawQueue::CopyTurned(SDL_Texture* texture, const SDL_FRect& to, SDL_Color tint, double degrees, SDL_FPoint centre) {
  Op op;
  op.kind = Kind::CopyTurned;
  op.texture = texture;
  op.to = to;
  op.colour = tint;
  op.degrees = degrees;
  op.centre = centre;
  if (std::find(filtered_.begin(), filtered_.end(), texture) == filtered_.end()) filtered_.push_back(texture);
  // Turned any way, it stays within its farthest corner's distance from the pivot.
  const float px = to.x + centre.x, py = to.y + centre.y;
  // The larger side of the pivot on each axis gives the farthest corner. A 30 by 40 box turned
  // about its middle (15, 20) reaches hypot(15, 20) = 25 pixels; about its top left corner it
  // reaches 50.
  const float reach = std::max(std::hypot(std::max(centre.x, to.w - centre.x), std::max(centre.y, to.h - centre.y)), 0.0f);
  Push(op, Around(px - reach, py - reach, px + reach, py + reach), nullptr);
}

void DrawQueue::Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  Op op;
  op.kind = Kind::Geometry;
  op.texture = texture;
  // Offsets into the shared arrays are taken before anything is appended. The caller's indices are
  // stored unchanged, since Issue passes a vertex pointer that already starts at firstVertex.
  op.firstVertex = static_cast<int>(vertices_.size());
  op.vertexCount = static_cast<int>(vertices.size());
  op.firstIndex = static_cast<int>(indices_.size());
  op.indexCount = static_cast<int>(indices.size());
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const SDL_Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
  }
  const std::size_t before = ops_.size();
  Push(op, Around(x0, y0, x1, y1), nullptr);
  // Push dropped the draw, so its vertices are not stored either.
  if (ops_.size() == before) return;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
}

// Walks the row's covered spans from left to right and emits the gaps. It relies on Cover keeping
// them sorted and apart. With 20-40 and 60-120 covered, asking for 0 to 100 gives 0-20 and 40-60.
void DrawQueue::Showing(int y, int x0, int x1, std::vector<std::pair<int, int>>& out) const {
  out.clear();
  int x = x0;
  for (const auto& [from, to] : covered_[static_cast<std::size_t>(y)]) {
    if (to <= x) continue;
    if (from >= x1) break;
    if (from > x) out.emplace_back(x, from);
    x = std::max(x, to);
    if (x >= x1) return;
  }
  if (x < x1) out.emplace_back(x, x1);
}

void DrawQueue::Cover(const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto& spans = covered_[static_cast<std::size_t>(y)];
    int from = r.x, to = r.x + r.w;
    // Spans that meet the new one join it.
    auto first = std::lower_bound(spans.begin(), spans.end(), from, [](const auto& s, int x) { return s.second < x; });
    // The search stops at the first span ending at or after the new start, so spans that merely
    // touch are merged too: adding 10-20 between 0-10 and 20-30 leaves the single span 0-30.
    auto last = first;
    while (last != spans.end() && last->first <= to) {
      from = std::min(from, last->first);
      to = std::max(to, last->second);
      ++last;
    }
    first = spans.erase(first, last);
    spans.insert(first, {from, to});
  }
}

void DrawQueue::Flush() {
  if (ops_.empty()) return;
  // From the last draw back: a draw's rows that later opaque spans cover across its width do not
  // show; then its own opaque part covers what came before it.
  pieces_.clear();
  std::vector<std::pair<int, int>> spans, above;
  // Holds indices rather than pointers, since pieces_ may reallocate while it grows.
  std::vector<std::size_t> open, next;
  for (std::size_t i = ops_.size(); i-- > 0;) {
    Op& op = ops_[i];
    op.firstPiece = static_cast<int>(pieces_.size());
    const SDL_Rect& b = op.bounds;
    // What shows of each row; rows that show alike join into one piece.
    above.clear();
    open.clear();
    for (int y = b.y; y < b.y + b.h; ++y) {
      Showing(y, b.x, b.x + b.w, spans);
      // The same gaps as the row above make each open piece one row taller. A fully covered row
      // has no gaps, so it closes the open pieces without starting new ones.
      if (spans == above) {
        for (std::size_t k : open) ++pieces_[k].h;
        continue;
      }
      open.clear();
      for (const auto& [from, to] : spans) {
        pieces_.push_back(SDL_Rect{from, y, to - from, 1});
        open.push_back(pieces_.size() - 1);
      }
      above = spans;
    }
    op.pieceCount = static_cast<int>(pieces_.size()) - op.firstPiece;
    // A draw cut into many pieces costs more in calls than it saves: whole rows only, then.
    if (op.pieceCount > kMostPieces) {
      // The fine pieces are replaced by full-width bands of rows where anything shows. Hidden
      // pixels inside a band do get painted, but the later opaque draws paint over them. The
      // number of bands is not limited again.
      pieces_.resize(static_cast<std::size_t>(op.firstPiece));
      for (int y = b.y; y < b.y + b.h;) {
        Showing(y, b.x, b.x + b.w, spans);
        if (spans.empty()) {
          ++y;
          continue;
        }
        // Row y is already known to show something, so the band is at least one row high.
        const int top = y;
        while (y < b.y + b.h && (Showing(y, b.x, b.x + b.w, spans), !spans.empty())) ++y;
        pieces_.push_back(SDL_Rect{b.x, top, b.w, y - top});
      }
      op.pieceCount = static_cast<int>(pieces_.size()) - op.firstPiece;
    }
    // Added only after this op's own pieces are found; otherwise the op would hide itself.
    if (op.cover.w > 0 && op.cover.h > 0) Cover(op.cover);
  }
  for (const Op& op : ops_) {
    if (op.pieceCount == 0) continue;
    // Nothing is hidden, so the op goes out once under its own clip, which neighbouring draws
    // often share, saving a clip change for each.
    if (op.pieceCount == 1 && SameRect(pieces_[static_cast<std::size_t>(op.firstPiece)], op.bounds)) {
      Issue(op, op.kind == Kind::Clear ? SDL_Rect{0, 0, width_, height_} : op.clip);
      continue;
    }
    for (int k = 0; k < op.pieceCount; ++k) {
      const SDL_Rect& piece = pieces_[static_cast<std::size_t>(op.firstPiece + k)];
      // SDL_RenderClear ignores the clip rectangle, so a partly hidden clear is issued as a fill
      // of each piece instead.
      if (op.kind == Kind::Clear) {
        Op fill = op;
        fill.kind = Kind::Fill;
        fill.from = piece;
        Issue(fill, piece);
      } else {
        // The whole draw is repeated under a narrower clip for each piece. Pieces of one draw do
        // not overlap, so a blended pixel is not painted twice.
        Issue(op, Intersect(op.clip, piece));
      }
    }
  }
  // Only rows inside some op's cover were written, so emptying those leaves the table blank for
  // the next flush, and the rows keep their memory.
  for (const Op& op : ops_)
    for (int y = op.cover.y; y < op.cover.y + op.cover.h; ++y) covered_[static_cast<std::size_t>(y)].clear();
  ops_.clear();
  vertices_.clear();
  indices_.clear();
  // As the painter left it: whoever draws next straight to the renderer finds the same state.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!SameRect(setClip_, clip_)) {
    SDL_RenderSetClipRect(renderer_, &clip_);
    setClip_ = clip_;
  }
}

// Sends one op to SDL. setClip_ remembers the last clip sent so that equal ones are not sent
// again.
void DrawQueue::Issue(const Op& op, const SDL_Rect& clip) {
  if (op.kind == Kind::Clear) {
    SDL_SetRenderDrawColor(renderer_, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
    SDL_RenderClear(renderer_);
    return;
  }
  if (!SameRect(setClip_, clip)) {
    SDL_RenderSetClipRect(renderer_, &clip);
    setClip_ = clip;
  }
  SDL_Texture* t = op.texture;
  // Colour and alpha mods belong to the texture and outlast the call, so each draw sets its own.
  // Geometry carries its colours in the vertices.
  if (t && op.kind != Kind::Geometry) {
    SDL_SetTextureColorMod(t, op.colour.r, op.colour.g, op.colour.b);
    SDL_SetTextureAlphaMod(t, op.colour.a);
  }
  switch (op.kind) {
    case Kind::Clear: break;
    case Kind::Fill:
      // Full alpha needs no blending with what lies behind.
      SDL_SetRenderDrawBlendMode(renderer_, op.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
      SDL_RenderFillRect(renderer_, &op.from);
      break;
    case Kind::Copy: {
      SDL_SetTextureBlendMode(t, op.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      // On whole pixels the nearest texel is the one a filter would take, and costs OpenGL less.
      const bool filtered = std::find(filtered_.begin(), filtered_.end(), t) != filtered_.end();
      SDL_SetTextureScaleMode(t, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      const SDL_Rect to{static_cast<int>(op.to.x), static_cast<int>(op.to.y), static_cast<int>(op.to.w), static_cast<int>(op.to.h)};
      SDL_RenderCopy(renderer_, t, &op.from, &to);
      break;
    }
    case Kind::CopyScaled:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_RenderCopyF(renderer_, t, op.hasFrom ? &op.from : nullptr, &op.to);
      break;
    case Kind::CopyTurned:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_RenderCopyExF(renderer_, t, nullptr, &op.to, op.degrees, &op.centre, SDL_FLIP_NONE);
      break;
    case Kind::Geometry:
      SDL_RenderGeometry(renderer_, t, vertices_.data() + op.firstVertex, op.vertexCount, indices_.data() + op.firstIndex,
                         op.indexCount);
      break;
  }
}

}  // namespace longhaul::frontend::sdl
