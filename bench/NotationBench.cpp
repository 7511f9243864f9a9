#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Notation.h"
#include "game/core/NumberFormat.h"

namespace {

using longhaul::core::Notation;

// One amount of each kind the player sees: plain below 1000, one for every suffix, and the
// exponent form. The old floor gets the mantissa and the tail already worked out and prints the
// mantissa with the library's double printing, which is slower than the game's own path.
struct Amount {
  double x;
  std::string_view code;  // as a literal at a call site: its length is known
  double mantissa;
  int decimals;
  std::string_view suffix;  // empty: plain; otherwise the suffix or the exponent
  bool exponentForm;
};

const std::array<Amount, 16> kAmounts{{
    {0.5, "F2", 0.5, 2, "", false},
    {42.25, "F1", 42.25, 1, "", false},
    {999, "F0", 999, 0, "", false},
    {1500, "F1", 1.5, 2, "K", false},
    {2.5e6, "F0", 2.5, 2, "M", false},
    {7.25e9, "F0", 7.25, 2, "B", false},
    {1.2345e12, "F0", 1.2345, 2, "T", false},
    {2.5e15, "F0", 2.5, 2, "Q", false},
    {3.3e18, "F0", 3.3, 2, "AA", false},
    {44.4e21, "F0", 44.4, 2, "BB", false},
    {555.5e24, "F0", 555.5, 2, "CC", false},
    {72e27, "F0", 72, 2, "DD", false},
    {std::nextafter(1e30, 0.0), "F0", 1, 2, "EE", false},
    {1e30, "F0", 1, 2, "30", true},
    {3.4e31, "F0", 34, 2, "30", true},
    {1.5e100, "F0", 15, 2, "99", true},
}};

// The text made as a new string, as a caller that keeps it (a dialog's caption, a save's
// summary) asks for it. Beside BM_NotationFloorIntegers; both pay an allocation for every text
// longer than a short string holds.
void BM_NotationMethod(benchmark::State& state) {
  for (auto _ : state) {
    for (const Amount& a : kAmounts) {
      std::string text = Notation::NotationMethod(a.x, a.code);
      benchmark::DoNotOptimize(text);
    }
  }
  state.counters["items"] = static_cast<double>(kAmounts.size());
}
BENCHMARK(BM_NotationMethod);

void BM_NotationFloorToChars(benchmark::State& state) {
  for (auto _ : state) {
    for (const Amount& a : kAmounts) {
      std::array<char, 64> digits{};
      char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), a.mantissa,
                                      std::chars_format::fixed, a.decimals)
                            .ptr;
      const std::string_view mantissa(digits.data(), static_cast<std::size_t>(end - digits.data()));
      std::string text;
      if (a.suffix.empty()) {
        text.assign(mantissa);
      } else if (a.exponentForm) {
        text.reserve(16);
        text.append(mantissa).append("e").append(a.suffix);
      } else {
        text.reserve(32);
        text.append(mantissa).append("<size=80%> ").append(a.suffix).append("</size>");
      }
      benchmark::DoNotOptimize(text);
    }
  }
  state.counters["items"] = static_cast<double>(kAmounts.size());
}
BENCHMARK(BM_NotationFloorToChars);

// The honest floor: the same 16 texts built from integers, the number read off the game's own
// text as its digits without the point and how many decimals it has, and the rest of the text
// kept as it is. It pays for integer printing and joining and nothing else, and it is checked to
// write exactly the game's texts before it is timed.
struct IntegerText {
  std::uint64_t digits = 0;
  int decimals = 0;
  std::string tail;
};

IntegerText ReadOff(const std::string& text) {
  IntegerText out;
  std::size_t i = 0;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i)
    if (text[i] != '.') out.digits = out.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const std::size_t point = text.find('.');
  out.decimals = point < i ? static_cast<int>(i - point - 1) : 0;
  out.tail = text.substr(i);
  return out;
}

// Writes the text into `out` (room for 64 characters) and returns its length. The text is
// built on the stack and made a string once, as the game builds its own, so a short text costs
// no allocation in either.
std::size_t WriteInteger(char* out, const IntegerText& t) {
  std::array<char, 24> digits{};
  char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), t.digits).ptr;
  const auto count = static_cast<std::size_t>(end - digits.data());
  const auto decimals = static_cast<std::size_t>(t.decimals);
  char* at = out;
  if (decimals > 0 && count <= decimals) {
    *at++ = '0';
    *at++ = '.';
    at = std::fill_n(at, decimals - count, '0');
    at = std::copy_n(digits.data(), count, at);
  } else if (decimals > 0) {
    at = std::copy_n(digits.data(), count - decimals, at);
    *at++ = '.';
    at = std::copy_n(end - decimals, decimals, at);
  } else {
    at = std::copy_n(digits.data(), count, at);
  }
  at = std::copy_n(t.tail.data(), t.tail.size(), at);
  return static_cast<std::size_t>(at - out);
}

std::string IntegerString(const IntegerText& t) {
  std::array<char, 64> text{};
  return std::string(text.data(), WriteInteger(text.data(), t));
}

// The texts the floor times, each checked to be the game's.
bool ReadOffAll(benchmark::State& state, std::vector<IntegerText>& texts) {
  for (const Amount& a : kAmounts) {
    const std::string game = Notation::NotationMethod(a.x, a.code);
    texts.push_back(ReadOff(game));
    if (texts.back().tail.size() > 40) {
      state.SkipWithError(("the floor has no room for " + game).c_str());
      return false;
    }
    const std::string floor = IntegerString(texts.back());
    if (floor != game) {
      state.SkipWithError(("the floor writes " + floor + " where the game writes " + game).c_str());
      return false;
    }
  }
  return true;
}

void BM_NotationFloorIntegers(benchmark::State& state) {
  std::vector<IntegerText> texts;
  if (!ReadOffAll(state, texts)) return;
  for (auto _ : state) {
    for (const IntegerText& t : texts) {
      std::string text = IntegerString(t);
      benchmark::DoNotOptimize(text);
    }
  }
  state.counters["items"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_NotationFloorIntegers);

// The path a label takes each frame its text is read: the amount appended to the label's kept
// text, which already has the room, with the format code and the style read when the amount was
// shown (core::ShowNotation). No allocation on either side once the first pass has sized it.
void BM_NotationAppend(benchmark::State& state) {
  struct Shown {
    double x;
    int decimals;
  };
  const auto style = Notation::Style();
  std::vector<Shown> shown;
  std::string text;
  for (const Amount& a : kAmounts) {
    shown.push_back({a.x, longhaul::core::DecimalsOfCode(a.code)});
    // The same texts the floor is checked against.
    text.clear();
    Notation::AppendNotation(text, a.x, shown.back().decimals, style);
    if (text != Notation::NotationMethod(a.x, a.code)) {
      state.SkipWithError(("the label's path writes " + text + " for " + std::to_string(a.x)).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const Shown& s : shown) {
      text.clear();
      Notation::AppendNotation(text, s.x, s.decimals, style);
      benchmark::DoNotOptimize(text.data());
    }
    benchmark::ClobberMemory();
  }
  state.counters["items"] = static_cast<double>(shown.size());
}
BENCHMARK(BM_NotationAppend);

// Its floor: the same texts from integers, built on the stack and appended to one kept string.
void BM_NotationFloorIntegersAppend(benchmark::State& state) {
  std::vector<IntegerText> texts;
  if (!ReadOffAll(state, texts)) return;
  std::string text;
  for (auto _ : state) {
    for (const IntegerText& t : texts) {
      std::array<char, 64> written;
      text.clear();
      text.append(written.data(), WriteInteger(written.data(), t));
      benchmark::DoNotOptimize(text.data());
    }
    benchmark::ClobberMemory();
  }
  state.counters["items"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_NotationFloorIntegersAppend);

}  // namespace
