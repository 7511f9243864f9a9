/*
 * Turns a size, face and code point into a spot on a texture page, rendering with SDL_ttf only on
 * the first request. Get looks in the glyph map, then opens the font, renders the bitmap, has
 * Place find room for it and uploads it. When the last allowed page is full, all pages and glyphs
 * are thrown away together and the generation goes up, while fonts and kerning stay. The
 * before-change callback runs ahead of each upload and reset, so that waiting draws can go out
 * first.
 */
#include "frontend/sdl/GlyphCache.h"

#include <algorithm>
#include <cstdio>

namespace longhaul::frontend::sdl {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 480;
constexpr int kPadding = 2;

// Code points reach 0x10FFFF: 21 bits each, beside 9 for the size and one for the face.
std::uint64_t Key(int pixelSize, bool bold, char32_t a, char32_t b = 0) {
  // Callers clamp the size first, which keeps it positive and within 9 bits (480 is below 512).
  // Single glyphs and kerning pairs have separate maps, so b = 0 cannot mix them up.
  return static_cast<std::uint64_t>(pixelSize) << 43 | static_cast<std::uint64_t>(bold) << 42 |
         static_cast<std::uint64_t>(a & 0x1FFFFF) << 21 | static_cast<std::uint64_t>(b & 0x1FFFFF);
}
}  // namespace

GlyphCache::GlyphCache(SDL_Renderer* renderer, std::string regularPath, std::string boldPath)
    : renderer_(renderer), paths_{std::move(regularPath), std::move(boldPath)} {
  // On failure usable_ stays false: Font then returns null, glyphs come out empty and metrics are
  // estimated.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
  // Probe the regular face once so a missing font is known at start, not at every label.
  if (TTF_Font* probe = TTF_OpenFont(paths_[0].c_str(), 16)) {
    TTF_CloseFont(probe);
    usable_ = true;
  }
  if (paths_[1].empty()) paths_[1] = paths_[0];
}

GlyphCache::~GlyphCache() {
  Reset();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

void GlyphCache::Reset() {
  // Must run before the textures are destroyed, as queued draws may still point at them.
  if (beforeChange_) beforeChange_();
  for (PageState& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages_.clear();
  glyphs_.clear();
  ++generation_;
}

TTF_Font* GlyphCache::Font(int pixelSize, bool bold) {
  if (!usable_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  auto key = std::pair{pixelSize, bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(paths_[bold ? 1 : 0].c_str(), pixelSize);
  if (!font && bold) font = TTF_OpenFont(paths_[0].c_str(), pixelSize);
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
  }
  // A failed open is stored as null too, so it is not tried again for every label.
  fonts_[key] = font;
  return font;
}

GlyphCache::Metrics GlyphCache::FontMetrics(int pixelSize, bool bold) {
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) {
    const float px = static_cast<float>(pixelSize);
    // Estimates that keep layout working without a font: 100 pixels gives 76 up, 24 down and 116
    // between lines.
    return {px * 0.76f, px * 0.24f, px * 1.16f};
  }
  // SDL_ttf reports descent as a negative number; here it becomes a positive distance.
  return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
          static_cast<float>(TTF_FontLineSkip(font))};
}

float GlyphCache::Kerning(int pixelSize, bool bold, char32_t left, char32_t right) {
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  const std::uint64_t key = Key(pixelSize, bold, left, right);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  TTF_Font* font = Font(pixelSize, bold);
  const float kerning = font ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, left, right)) : 0;
  kerning_.emplace(key, kerning);
  return kerning;
}

// Packs glyphs left to right on shelves, taking the first page with room. With the cursor at 1000,
// a 30 pixel glyph needs 1032 of 1024, so a new shelf starts below the tallest glyph of the
// current one.
bool GlyphCache::Place(int w, int h, int& page, int& x, int& y) {
  if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    PageState& p = pages_[i];
    if (p.cursorX + w + kPadding > kPageSize) {
      p.shelfY += p.shelfHeight + kPadding;
      p.shelfHeight = 0;
      p.cursorX = 0;
    }
    if (p.shelfY + h + kPadding > kPageSize) continue;
    page = static_cast<int>(i);
    x = p.cursorX;
    y = p.shelfY;
    p.cursorX += w + kPadding;
    p.shelfHeight = std::max(p.shelfHeight, h);
    return true;
  }
  if (pages_.size() >= kMaxPages) {
    // Every page is full (a long session of many sizes): start again from empty pages.
    Reset();
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!texture) return false;
  ++texturesMade_;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<std::uint32_t> clear(static_cast<std::size_t>(kPageSize) * kPageSize, 0x00FFFFFFu);
  SDL_UpdateTexture(texture, nullptr, clear.data(), kPageSize * 4);
  pages_.push_back(PageState{texture, 0, 0, 0});
  // Recurses just once: the size check at the top guarantees that the glyph fits an empty page.
  return Place(w, h, page, x, y);
}

// The reference lasts until the pages are reset, which a later Get may cause; compare generation()
// before reusing one.
const GlyphCache::Glyph& GlyphCache::Get(int pixelSize, bool bold, char32_t codepoint) {
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  const std::uint64_t key = Key(pixelSize, bold, codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph glyph;
  TTF_Font* font = Font(pixelSize, bold);
  if (font) {
    char32_t cp = codepoint;
    // The question mark is stored under the code point asked for, so the next lookup finds it
    // directly.
    if (!TTF_GlyphIsProvided32(font, cp)) cp = U'?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      glyph.advance = static_cast<float>(advance);
      // A glyph without ink, such as a space, keeps page -1 but still has its advance.
      if (maxx > minx && maxy > miny) {
        const SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, white)) {
          if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0)) {
            int page = 0, x = 0, y = 0;
            if (Place(rgba->w, rgba->h, page, x, y)) {
              const SDL_Rect dest{x, y, rgba->w, rgba->h};
              if (beforeChange_) beforeChange_();
              SDL_UpdateTexture(Page(page), &dest, rgba->pixels, rgba->pitch);
              ++uploads_;
              glyph.page = page;
              const float s = static_cast<float>(kPageSize);
              glyph.uv = {static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(rgba->w) / s,
                          static_cast<float>(rgba->h) / s};
              glyph.width = static_cast<float>(rgba->w);
              glyph.height = static_cast<float>(rgba->h);
              // The bitmap is a line of text one glyph long: its top is the font's ascent above
              // the baseline, and it starts where the pen is, or left of it for an overhang.
              glyph.left = static_cast<float>(std::min(0, minx));
              glyph.top = -static_cast<float>(TTF_FontAscent(font));
            }
            SDL_FreeSurface(rgba);
          }
          SDL_FreeSurface(rendered);
        }
      }
    }
  }
  // Inserted last because Place may empty the map on the way. A glyph that could not be rendered
  // or placed is kept as well and not retried until a reset.
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace longhaul::frontend::sdl
