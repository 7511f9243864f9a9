#include "frontend/view/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "engine/Charconv.h"
#include "frontend/view/PainterPalette.h"

namespace longhaul::frontend {

namespace {

// `size` has meaning for SizeOpen and `color` for ColorOpen; the closing kinds carry neither.
struct Tag {
  enum class Kind { SizeOpen, SizeClose, ColorOpen, ColorClose } kind;
  float size = 0;
  Rgba color;
};

// The whole text must be one finite number: "12px" is refused because characters are left over.
std::optional<float> ParseNumber(std::string_view s) {
  float value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = engine::FromChars(s.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays and makes the value
// unreadable later.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

// Reads the tag in `body` (between < and >), given the size it would be relative to.
std::optional<Tag> ReadTag(std::string_view body, float baseSize, float currentSize) {
  if (body == "/size") return Tag{Tag::Kind::SizeClose, 0, {}};
  if (body == "/color") return Tag{Tag::Kind::ColorClose, 0, {}};
  if (body.starts_with("size=")) {
    std::string_view v = Unquote(body.substr(5));
    float size = 0;
    if (v.ends_with('%')) {
      // A percentage is taken of the base size, not of the enclosing tag: with a base of 40, "50%"
      // gives 20 at any depth.
      auto n = ParseNumber(v.substr(0, v.size() - 1));
      if (!n) return std::nullopt;
      size = baseSize * *n / 100.0f;
    } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
      // A signed value is relative to the size in force. The plus is dropped before parsing and
      // the minus is kept, so "-10" inside size 40 gives 30.
      auto n = ParseNumber(v.substr(v.front() == '+' ? 1 : 0));
      if (!n) return std::nullopt;
      size = currentSize + *n;
    } else {
      auto n = ParseNumber(v);
      if (!n) return std::nullopt;
      size = *n;
    }
    // Keeps sizes positive: "-50" inside size 40 would give -10 and becomes 1. This form of the
    // test also catches a value that is not a number.
    if (!(size > 0)) size = 1;
    return Tag{Tag::Kind::SizeOpen, std::min(size, 1000.0f), {}};
  }
  if (body.starts_with("color=")) {
    auto c = palette::ParseColor(Unquote(body.substr(6)));
    if (!c) return std::nullopt;
    return Tag{Tag::Kind::ColorOpen, 0, *c};
  }
  return std::nullopt;
}

}  // namespace

std::vector<RichLine> ParseRichText(std::string_view text, float baseSize) {
  std::vector<RichLine> lines(1);
  // The base size stays at the bottom of the stack, so back() is valid throughout.
  std::vector<float> sizes{baseSize};
  std::vector<Rgba> colors;
  std::string pending;
  // Must run before a size or colour changes, so that the pending characters keep the style they
  // were read under.
  auto flush = [&] {
    if (pending.empty()) return;
    RichRun run{std::move(pending), sizes.back(), std::nullopt};
    if (!colors.empty()) run.color = colors.back();
    lines.back().push_back(std::move(run));
    pending.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      flush();
      // An empty line still takes the height of the size in force.
      if (lines.back().empty()) lines.back().push_back(RichRun{"", sizes.back(), std::nullopt});
      lines.emplace_back();
      continue;
    }
    if (c == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        // Anything ReadTag refuses stays as literal text. Just the '<' is consumed then, so in
        // "<b<size=20>" the inner tag is still found.
        if (auto tag = ReadTag(text.substr(i + 1, close - i - 1), baseSize, sizes.back())) {
          flush();
          switch (tag->kind) {
            case Tag::Kind::SizeOpen: sizes.push_back(tag->size); break;
            // A surplus closing tag is swallowed without effect. Sizes and colours have separate
            // stacks, so their tags may overlap without nesting.
            case Tag::Kind::SizeClose: if (sizes.size() > 1) sizes.pop_back(); break;
            case Tag::Kind::ColorOpen: colors.push_back(tag->color); break;
            case Tag::Kind::ColorClose: if (!colors.empty()) colors.pop_back(); break;
          }
          i = close;
          continue;
        }
      }
    }
    pending.push_back(c);
  }
  flush();
  if (lines.back().empty()) lines.back().push_back(RichRun{"", sizes.back(), std::nullopt});
  return lines;
}

std::string PlainText(std::string_view text) {
  std::string out;
  // The size given here is arbitrary, since the runs' text is all that is kept.
  for (const RichLine& line : ParseRichText(text, 40)) {
    if (!out.empty()) out.push_back('\n');
    for (const RichRun& run : line) out += run.text;
  }
  return out;
}

namespace {

// One line's size at a scale: its width, and the tallest ascent, descent and line gap of its runs.
struct Measured {
  float width = 0, ascent = 0, descent = 0, gap = 0;
};

// Gives one entry per line, in the same order, which the callers rely on when they index both
// together. Empty runs add height but no width.
std::vector<Measured> MeasureLines(Painter& painter, const std::vector<RichLine>& lines, float fit, Rgba color,
                                   bool bold) {
  std::vector<Measured> out;
  for (const RichLine& line : lines) {
    Measured m;
    for (const RichRun& run : line) {
      const TextStyle style{run.size * fit, color, bold};
      const FontMetrics fm = painter.Metrics(style);
      m.ascent = std::max(m.ascent, fm.ascent);
      m.descent = std::max(m.descent, fm.descent);
      m.gap = std::max(m.gap, fm.lineHeight - fm.ascent - fm.descent);
      if (!run.text.empty()) m.width += painter.TextWidth(run.text, style);
    }
    out.push_back(m);
  }
  return out;
}

// The width and height of measured lines, the gap below the last not counted.
std::pair<float, float> Extent(const std::vector<Measured>& ms) {
  float w = 0, h = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    w = std::max(w, ms[i].width);
    h += ms[i].ascent + ms[i].descent + (i + 1 < ms.size() ? ms[i].gap : 0);
  }
  return {w, h};
}

// Whether a line of words is wider than its box by more than `slack` (a share of its width):
// a sentence far wider than its box breaks between words, as a label wraps; a short readout
// only a little too wide is shrunk instead, so it stays on one line.
bool Wraps(const std::vector<RichLine>& lines, const std::vector<Measured>& ms, Box box, float slack) {
  bool wraps = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool spaced = false;
    for (const RichRun& run : lines[i]) spaced = spaced || run.text.find(' ') != std::string::npos;
    if (spaced && box.w > 0 && ms[i].width * (1 - slack) > box.w) wraps = true;
  }
  return wraps;
}

// Breaks one line between words into lines no wider than `width`, appended to `out`.
void WrapLine(Painter& painter, const RichLine& line, float width, float fit, Rgba color, bool bold,
              std::vector<RichLine>& out) {
  RichLine current;
  float used = 0;
  for (const RichRun& run : line) {
    const TextStyle style{run.size * fit, color, bold};
    std::size_t at = 0;
    while (at < run.text.size()) {
      std::size_t end = run.text.find(' ', at);
      end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
      if (end == std::string::npos) end = run.text.size();
      const std::string word = run.text.substr(at, end - at);
      const float ww = painter.TextWidth(word, style);
      if (used > 0 && used + ww > width) {
        // The spaces that end a line take no room.
        if (!current.empty()) {
          std::string& last = current.back().text;
          while (!last.empty() && last.back() == ' ') last.pop_back();
        }
        out.push_back(std::move(current));
        current.clear();
        used = 0;
      }
      if (!current.empty() && current.back().size == run.size && current.back().color == run.color)
        current.back().text += word;
      else
        current.push_back({word, run.size, run.color});
      used += ww;
      at = end;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
}

}  // namespace

TextLayout LayoutRichText(Painter& painter, const std::vector<RichLine>& lines, Box box, TextAlign align,
                          Rgba color, bool bold) {
  TextLayout layout;
  std::vector<Measured> ms = MeasureLines(painter, lines, 1, color, bold);
  float w = 0, h = 0;
  std::tie(w, h) = Extent(ms);
  std::vector<RichLine> wrapped;
  // Breaks the lines wider than the box at the scale they are drawn at.
  auto wrap = [&](float fit) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (ms[i].width <= box.w) wrapped.push_back(lines[i]);
      else WrapLine(painter, lines[i], box.w, fit, color, bold, wrapped);
    }
    ms = MeasureLines(painter, wrapped, fit, color, bold);
    std::tie(w, h) = Extent(ms);
  };
  const bool wraps = Wraps(lines, ms, box, 0.2f);
  if (wraps) wrap(1);
  const std::vector<RichLine>* laid = wraps ? &wrapped : &lines;
  if ((w > box.w || h > box.h) && w > 0 && h > 0) {
    // Shrink in 5 % steps: a changing readout keeps its size until it really outgrows it.
    float fit = std::min(box.w / w, box.h / h);
    fit = std::max(0.25f, std::floor(fit * 20.0f) / 20.0f);
    layout.fit = fit;
    ms = MeasureLines(painter, *laid, fit, color, bold);
    std::tie(w, h) = Extent(ms);
  }
  // A screen that keeps its text readable may not let it shrink as far as it must: a sentence
  // still too wide then breaks between its words after all, rather than run past its box.
  if (!wraps && Wraps(lines, ms, box, 0.01f)) {
    wrap(layout.fit);
    laid = &wrapped;
  }
  layout.width = w;
  layout.height = h;

  float y = box.y + (box.h - h) / 2;
  for (std::size_t i = 0; i < laid->size(); ++i) {
    const Measured& m = ms[i];
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - m.width) / 2;
    if (align == TextAlign::Right) x = box.right() - m.width;
    const float baseline = y + m.ascent;
    for (const RichRun& run : (*laid)[i]) {
      TextStyle style{run.size * layout.fit, run.color.value_or(color), bold};
      if (run.color) style.color.a = static_cast<std::uint8_t>(style.color.a * color.a / 255);
      if (run.text.empty()) continue;
      const float runWidth = painter.TextWidth(run.text, style);
      layout.runs.push_back({{x, baseline}, run.text, style});
      x += runWidth;
    }
    y += m.ascent + m.descent + m.gap;
  }
  return layout;
}

}  // namespace longhaul::frontend
