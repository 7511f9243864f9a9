#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/view/RichText.h"
#include "frontend/view/ScreenPainter.h"
#include "tests/frontend/FakePainter.h"

namespace longhaul::testing {
namespace {

using frontend::Rgba;

// A run reduced to what the cases compare. An empty color means that no tag set one.
struct StyledRun {
  std::string text;
  float size;
  std::optional<Rgba> color;
};

std::vector<std::vector<StyledRun>> Parse(const std::string& text, float base) {
  std::vector<std::vector<StyledRun>> out;
  for (const frontend::RichLine& line : frontend::ParseRichText(text, base)) {
    out.emplace_back();
    // Empty runs next to others are dropped, since they show nothing. A line with a single empty
    // run keeps it, so a blank line still appears in the result.
    for (const frontend::RichRun& run : line)
      if (!run.text.empty() || line.size() == 1) out.back().push_back({run.text, run.size, run.color});
  }
  return out;
}

TEST(RichText, TagsNestAndUnknownOnesStayInTheText) {
  const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255}, halfGreen{0, 255, 0, 0x80};
  struct Case {
    const char* text;
    float base;
    std::vector<std::vector<StyledRun>> expected;
  };
  // Sizes come out absolute: 70% of 50 is 35, and +10 on 30 is 40. A closing tag with nothing to
  // close vanishes from the text but still ends the run, so "a" and "b" arrive separately.
  const Case cases[] = {
      {"0.0<size=70%>KM</size>", 50, {{{"0.0", 50, {}}, {"KM", 35, {}}}}},
      {"<size=100>$</size><size=100>12</size>", 40, {{{"$", 100, {}}, {"12", 100, {}}}}},
      // Percentages are of the label's own size, however deep they nest.
      {"<size=50%>a<size=200%>b</size>c</size>d", 40, {{{"a", 20, {}}, {"b", 80, {}}, {"c", 20, {}}, {"d", 40, {}}}}},
      {"<color=white>$9</color> and <color=#ff0000>red</color>", 30, {{{"$9", 30, white}, {" and ", 30, {}}, {"red", 30, red}}}},
      {"<color=\"#00FF0080\"><size=+10>x</size></color>", 30, {{{"x", 40, halfGreen}}}},
      {"one\n\ntwo", 40, {{{"one", 40, {}}}, {{"", 40, {}}}, {{"two", 40, {}}}}},
      {"<b>bold</b> <size=abc>x", 40, {{{"<b>bold</b> <size=abc>x", 40, {}}}}},
      {"a</size></color>b<color=nosuch>c", 40, {{{"a", 40, {}}, {"b<color=nosuch>c", 40, {}}}}},
      {"unclosed <size=60", 40, {{{"unclosed <size=60", 40, {}}}}},
  };
  for (const Case& c : cases) {
    const auto got = Parse(c.text, c.base);
    // The counts are asserted before the loops index both lists, so a missing line or run stops
    // the test instead of reading past the end.
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t l = 0; l < got.size(); ++l) {
      ASSERT_EQ(got[l].size(), c.expected[l].size()) << c.text << " line " << l;
      for (std::size_t r = 0; r < got[l].size(); ++r) {
        EXPECT_EQ(got[l][r].text, c.expected[l][r].text) << c.text;
        EXPECT_FLOAT_EQ(got[l][r].size, c.expected[l][r].size) << c.text;
        EXPECT_EQ(got[l][r].color, c.expected[l][r].color) << c.text;
      }
    }
  }
  EXPECT_EQ(frontend::PlainText("$1.50<size=70%>K</size>\nnext"), "$1.50K\nnext");
}

TEST(RichText, LayoutAlignsAndShrinksTextThatDoesNotFitButNeverGrowsIt) {
  FakePainter painter;
  const frontend::Box box{100, 0, 200, 100};
  const auto lines = frontend::ParseRichText("abcd", 40);  // 80 wide at 40
  struct Case {
    frontend::TextAlign align;
    float x;
  };
  for (const Case& c : {Case{frontend::TextAlign::Left, 100}, Case{frontend::TextAlign::Center, 160},
                        Case{frontend::TextAlign::Right, 220}}) {
    // The free width is 200 - 80 = 120. Left starts at 100, centre adds half of it for 160, and
    // right adds all of it for 220.
    const frontend::TextLayout layout = frontend::LayoutRichText(painter, lines, box, c.align, {}, false);
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_FLOAT_EQ(layout.runs[0].baseline.x, c.x);
    EXPECT_FLOAT_EQ(layout.fit, 1);
    EXPECT_FLOAT_EQ(layout.runs[0].baseline.y, 30 + 32) << "centred vertically: 40 tall in 100, ascent 32";
  }
  // Twenty letters at 40 are 400 wide: shrunk to half, in a 5 % step.
  const frontend::TextLayout wide =
      frontend::LayoutRichText(painter, frontend::ParseRichText("abcdefghijklmnopqrst", 40), box, frontend::TextAlign::Center, {}, false);
  EXPECT_FLOAT_EQ(wide.fit, 0.5f);
  EXPECT_FLOAT_EQ(wide.runs[0].style.size, 20);
  EXPECT_LE(wide.width, box.w);
  // A sentence wraps between words instead of shrinking to nothing; a word fits a line.
  const frontend::TextLayout sentence = frontend::LayoutRichText(
      painter, frontend::ParseRichText("aa bb cc <color=red>dd</color> ee", 20), {0, 0, 60, 200}, frontend::TextAlign::Left, {}, false);
  std::vector<std::string> words;
  for (const auto& run : sentence.runs) words.push_back(run.text);
  // At size 20 a letter takes 10, so "aa bb" is 50 of the 60 available and a third word would make
  // 80. "cc " keeps its space because the colour starts a new run on the same line, while the
  // space at a line break is dropped.
  EXPECT_EQ(words, (std::vector<std::string>{"aa bb", "cc ", "dd", "ee"}));
  EXPECT_FLOAT_EQ(sentence.fit, 1);
  EXPECT_LE(sentence.width, 60);
  // A readout a little too wide keeps its line and shrinks.
  const frontend::TextLayout readout = frontend::LayoutRichText(
      painter, frontend::ParseRichText("10.0 L", 20), {0, 0, 55, 40}, frontend::TextAlign::Left, {}, false);
  // Six characters take 60 against 55. The text has a space to break at, yet one run shows that it
  // was not wrapped.
  EXPECT_EQ(readout.runs.size(), 1u);
  EXPECT_LT(readout.fit, 1);
  // Two lines: the second starts one line height lower.
  const frontend::TextLayout two =
      frontend::LayoutRichText(painter, frontend::ParseRichText("a\nb", 20), box, frontend::TextAlign::Left, {}, false);
  ASSERT_EQ(two.runs.size(), 2u);
  // The line height is 1.2 times the size, so 20 gives 24.
  EXPECT_FLOAT_EQ(two.runs[1].baseline.y - two.runs[0].baseline.y, 24);
}

// A screen that holds its text at a readable size cannot shrink a sentence as far as its box asks:
// the sentence breaks between its words instead of running past the box into its neighbours.
TEST(RichText, ASentenceHeldAtTheReadableFloorWrapsInsteadOfRunningPastItsBox) {
  FakePainter painter;
  frontend::ScreenPainter readable(painter, 20);
  const frontend::Box box{0, 0, 80, 60};
  const auto lines = frontend::ParseRichText("aaaa bbbb", 20);  // 90 wide: shrunk to fit, but 20 is the floor
  const frontend::TextLayout held = frontend::LayoutRichText(readable, lines, box, frontend::TextAlign::Left, {}, false);
  ASSERT_EQ(held.runs.size(), 2u);
  for (const auto& run : held.runs) EXPECT_LE(readable.TextWidth(run.text, run.style), box.w) << run.text;
  // Without a floor the same sentence only shrinks, on one line.
  EXPECT_EQ(frontend::LayoutRichText(painter, lines, box, frontend::TextAlign::Left, {}, false).runs.size(), 1u);
}

}  // namespace
}  // namespace longhaul::testing
