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

// Text fixed when the program is built (a literal, or a constexpr array): what a readout writes
// around its number. Only a constant can make one, so a label may keep it by reference for as
// long as the program runs, and setting a readout every frame copies and compares no text.
class FixedText {
 public:
  constexpr FixedText() = default;
  consteval FixedText(const char* text) : text_(text) {}
  constexpr std::string_view view() const { return text_ ? std::string_view(text_) : std::string_view(); }
  // The same text: one pointer, compared in a register.
  constexpr bool SameAs(FixedText other) const { return text_ == other.text_; }

 private:
  const char* text_ = nullptr;
};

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
  LabelString& operator=(std::string&& text) {
    write_ = nullptr;
    text_ = std::move(text);
    return *this;
  }
  LabelString& operator=(const std::string& text) { return Set(text); }
  LabelString& operator=(const char* text) { return Set(text); }
  LabelString& operator=(std::string_view text) { return Set(text); }

  const std::string& str() const {
    if (write_ != nullptr && (stale_ || written_ != rewrites_)) Write();
    return text_;
  }

  // Every label written from a value is written again when it is next read: the way its
  // writer reads a value changed (the player chose another notation), and a label whose value
  // has not moved since must not keep the old way until it does.
  static void RewriteAll() { ++rewrites_; }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  std::size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  std::size_t find(std::string_view part, std::size_t from = 0) const { return str().find(part, from); }

  // The amount the text is written from, while it is one (a readout); nothing for a text set as
  // it is. A tooltip shows it in full.
  std::optional<double> amount() const {
    return write_ != nullptr && isAmount_ ? std::optional<double>(value_) : std::nullopt;
  }

  // before + value written by write + after, written when first read. A value that is no amount
  // (a level, a count) has no amount() for a tooltip to show, as a text set as it is has none.
  void Show(Writer write, double value, int digits, int variant, FixedText before, FixedText after,
            bool isAmount = true) {
    if (write == write_ && SameBits(value, value_) && digits == digits_ && variant == variant_ &&
        before.SameAs(before_) && after.SameAs(after_) && isAmount == isAmount_)
      return;
    write_ = write;
    value_ = value;
    digits_ = digits;
    variant_ = variant;
    before_ = before;
    after_ = after;
    isAmount_ = isAmount;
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
    // A caption set every frame to what it shows already copies nothing.
    if (write_ == nullptr && std::string_view(text_) == text) return *this;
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
    text_ += before_.view();
    write_(text_, value_, digits_, variant_);
    text_ += after_.view();
    stale_ = false;
    written_ = rewrites_;
  }

  static inline std::uint64_t rewrites_ = 0;

  mutable std::string text_;
  mutable bool stale_ = false;
  mutable std::uint64_t written_ = 0;
  Writer write_ = nullptr;
  double value_ = 0;
  int digits_ = 0;
  int variant_ = 0;
  bool isAmount_ = true;
  FixedText before_, after_;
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
