#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <SDL.h>

namespace longhaul::frontend::sdl {

// A frame's drawing, held until it is handed to the renderer, so that what a later opaque part
// of the frame hides is never drawn: the sky behind the hills and the road, the page's colour
// behind the sky. A draw is clipped to the parts of it that later opaque draws leave showing;
// what shows is the same picture.
class DrawQueue {
 public:
  explicit DrawQueue(SDL_Renderer* renderer) : renderer_(renderer) {}

  // A new frame on an output of this many pixels; nothing may be pending.
  void Begin(int outputWidth, int outputHeight);
  // Where the draws that follow may paint (the output when never set).
  void SetClip(const SDL_Rect& clip) { clip_ = clip; }

  void Clear(SDL_Color colour);
  void Fill(const SDL_Rect& box, SDL_Color colour);
  // A texture at its own size on whole pixels, tinted; `opaque` copies it without blending.
  void Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint, bool opaque);
  // A texture scaled (or a part of it, `from`), filtered and blended.
  void CopyScaled(SDL_Texture* texture, const SDL_Rect* from, const SDL_FRect& to, SDL_Color tint);
  // A whole texture turned `degrees` clockwise about `centre` (relative to `to`), filtered and blended.
  void CopyTurned(SDL_Texture* texture, const SDL_FRect& to, SDL_Color tint, double degrees, SDL_FPoint centre);
  void Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);

  // Hands everything pending to the renderer. Needed before a texture a pending draw uses is
  // changed or destroyed, and at the end of a frame.
  void Flush();
  // Forgets what is pending (its textures are going).
  void Drop() { ops_.clear(); }
  bool pending() const { return !ops_.empty(); }

 private:
  enum class Kind : std::uint8_t { Clear, Fill, Copy, CopyScaled, CopyTurned, Geometry };
  struct Op {
    Kind kind = Kind::Fill;
    SDL_Texture* texture = nullptr;
    SDL_Rect clip{};
    SDL_Rect from{};
    bool hasFrom = false;
    SDL_FRect to{};
    SDL_Color colour{};
    bool opaque = false;
    double degrees = 0;
    SDL_FPoint centre{};
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    SDL_Rect bounds{};  // what it may paint, inside its clip
    SDL_Rect cover{};   // what it paints opaque
    int firstPiece = 0, pieceCount = 0;
  };
  void Push(Op op, const SDL_Rect& reach, const SDL_Rect* opaqueOver);
  // The spans of row `y` between `x0` and `x1` that no later opaque draw covers.
  void Showing(int y, int x0, int x1, std::vector<std::pair<int, int>>& out) const;
  void Cover(const SDL_Rect& r);
  void Issue(const Op& op, const SDL_Rect& clip);

  SDL_Renderer* renderer_;
  int width_ = 0, height_ = 0;
  SDL_Rect clip_{};
  std::vector<Op> ops_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // Per output row, the spans later draws paint opaque, sorted and apart.
  std::vector<std::vector<std::pair<int, int>>> covered_;
  // The parts of each draw that show.
  std::vector<SDL_Rect> pieces_;
  static constexpr int kMostPieces = 24;
  // Textures drawn filtered this frame: their whole-pixel copies keep the filter too, since a
  // renderer may apply a texture's filter when the frame is drawn rather than when it is asked.
  std::vector<SDL_Texture*> filtered_;
  SDL_Rect setClip_{-1, -1, -1, -1};
};

}  // namespace longhaul::frontend::sdl
