#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

enum class TextAlignment { Center, Left, Right };

// What a label shows. It holds either a finished string or a number and the way to write it;
// the number is written when the text is read, once per change. A readout set every frame thus
// costs a game that never draws it (the simulator, a headless console) nothing, and whoever
// reads it (the view, the console, a test) gets exactly the text it would have had if it had
// been written at once.
class LabelString {
 public:
  // Appends value to out. Must not throw: anything that can fail is checked when it is set.
  using Writer = void (*)(std::string& out, double value, int digits, int variant);

  LabelString() = default;
  LabelString(std::string text) : text_(std::move(text)) {}
  LabelString(const char* text) : text_(text) {}
  LabelString(const LabelString& other) : text_(other.str()) {}
  LabelString& operator=(const LabelString& other) {
    if (this != &other) Set(other.str());
    return *this;
  }
  LabelString& operator=(std::string text) {
    write_ = nullptr;
    text_ = std::move(text);
    return *this;
  }
  LabelString& operator=(const char* text) { return Set(text); }
  LabelString& operator=(std::string_view text) { return Set(text); }

  const std::string& str() const {
    if (write_ != nullptr && stale_) Write();
    return text_;
  }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  std::size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  std::size_t find(std::string_view part, std::size_t from = 0) const { return str().find(part, from); }

  // The amount the text is written from, while it is one (a readout); nothing for a text set as
  // it is. A tooltip shows it in full.
  std::optional<double> amount() const { return write_ != nullptr ? std::optional<double>(value_) : std::nullopt; }

  // before + value written by write + after, written when first read.
  void Show(Writer write, double value, int digits, int variant, std::string_view before, std::string_view after) {
    const bool sameWords = before == before_ && after == after_;
    if (write == write_ && SameBits(value, value_) && digits == digits_ && variant == variant_ && sameWords) return;
    write_ = write;
    value_ = value;
    digits_ = digits;
    variant_ = variant;
    // A readout's number changes every frame, its words around it hardly ever.
    if (!sameWords) {
      before_.assign(before);
      after_.assign(after);
    }
    stale_ = true;
  }

  // Rewrites the text through compose(std::string&), which appends the new text to an empty
  // string. The two strings trade places, so a label redrawn every frame keeps both buffers and
  // allocates nothing unless its text grows. A compose that throws leaves the text as it was.
  template <class Fill>
  void Compose(Fill&& compose) {
    scratch_.clear();
    std::forward<Fill>(compose)(scratch_);
    write_ = nullptr;
    text_.swap(scratch_);
  }

  friend bool operator==(const LabelString& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend bool operator==(const LabelString& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const LabelString& a, const char* b) { return a.str() == b; }
  friend bool operator==(const LabelString& a, const LabelString& b) { return a.str() == b.str(); }
  friend std::string operator+(const LabelString& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::string operator+(std::string_view a, const LabelString& b) { return std::string(a) + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const LabelString& text);

 private:
  LabelString& Set(std::string_view text) {
    write_ = nullptr;
    text_.assign(text);
    return *this;
  }
  static bool SameBits(double a, double b) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
  }
  void Write() const {
    text_.clear();
    text_ += before_;
    write_(text_, value_, digits_, variant_);
    text_ += after_;
    stale_ = false;
  }

  mutable std::string text_;
  mutable bool stale_ = false;
  Writer write_ = nullptr;
  double value_ = 0;
  int digits_ = 0;
  int variant_ = 0;
  std::string before_, after_;
  std::string scratch_;
};

// A label with rich text: <size=..>, <color=..> tags and \n line breaks, drawn by the front end.
class Text final : public Component {
  LONGHAUL_COMPONENT(Text)
 public:
  LabelString text;
  Color color;
  int fontSize = 40;
  // Where the lines sit across the label's rectangle; they are always centred vertically.
  TextAlignment alignment = TextAlignment::Center;

  template <class Fill>
  void Compose(Fill&& compose) {
    text.Compose(std::forward<Fill>(compose));
  }
};

}  // namespace longhaul::engine
