#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

namespace longhaul::frontend::sdl {

// Glyphs rendered once per pixel size and kept on a few atlas pages, so a label whose text
// changes every frame draws from textures that already exist: no texture is made or uploaded
// for a glyph that has been drawn before at that size.
class GlyphCache {
 public:
  struct Glyph {
    int page = -1;         // -1: nothing to draw (a space)
    SDL_FRect uv{};        // on the page, 0..1
    float width = 0, height = 0;   // pixels
    float left = 0, top = 0;       // offset of the bitmap from the pen position on the baseline
    float advance = 0;
  };
  struct Metrics {
    float ascent = 0, descent = 0, lineSkip = 0;
  };

  // The fonts come as files (fontconfig finds them); a path that does not open leaves the
  // cache without that face, and text in it is not drawn.
  GlyphCache(SDL_Renderer* renderer, std::string regularPath, std::string boldPath);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  bool usable() const { return usable_; }
  // Called before a page's pixels change or the pages go, while draws may still wait to use them.
  void SetBeforeChange(std::function<void()> call) { beforeChange_ = std::move(call); }
  const Glyph& Get(int pixelSize, bool bold, char32_t codepoint);
  float Kerning(int pixelSize, bool bold, char32_t left, char32_t right);
  Metrics FontMetrics(int pixelSize, bool bold);
  SDL_Texture* Page(int page) const { return pages_[static_cast<std::size_t>(page)].texture; }

  // How many glyph bitmaps have been uploaded, and how many page textures made, since start.
  std::uint64_t uploads() const { return uploads_; }
  std::uint64_t texturesMade() const { return texturesMade_; }
  // Changes when the pages were emptied; glyphs fetched before then are stale.
  std::uint64_t generation() const { return generation_; }

  static constexpr int kPageSize = 1024;
  static constexpr std::size_t kMaxPages = 6;

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  bool Place(int w, int h, int& page, int& x, int& y);
  void Reset();

  struct PageState {
    SDL_Texture* texture = nullptr;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };
  SDL_Renderer* renderer_;
  std::string paths_[2];
  bool usable_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  // By size, face and code point (or pair of them) in one number: labels look glyphs up by the
  // thousand every frame.
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, float> kerning_;
  std::vector<PageState> pages_;
  std::function<void()> beforeChange_;
  std::uint64_t uploads_ = 0, texturesMade_ = 0, generation_ = 0;
};

}  // namespace longhaul::frontend::sdl
