#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

enum class TextAlignment { Center, Left, Right };

// A label with rich text: <size=..>, <color=..> tags and \n line breaks, drawn by the front end.
class Text final : public Component {
  LONGHAUL_COMPONENT(Text)
 public:
  std::string text;
  Color color;
  int fontSize = 40;
  // Where the lines sit across the label's rectangle; they are always centred vertically.
  TextAlignment alignment = TextAlignment::Center;

  // Rewrites the text through compose(std::string&), which appends the new text to an empty
  // string. The two strings trade places, so a label redrawn every frame keeps both buffers and
  // allocates nothing unless its text grows. A compose that throws leaves the text as it was.
  // The amount the text was last written from, where its writer says so (a readout in notation),
  // so a tooltip can show it in full. It holds only while the text is the one it was written
  // with: a later plain write of the text leaves it behind.
  void SetAmount(double value) {
    amount_ = value;
    amountFor_ = std::hash<std::string>{}(text);
  }
  std::optional<double> Amount() const {
    if (amount_ && std::hash<std::string>{}(text) == amountFor_) return amount_;
    return std::nullopt;
  }

  template <class Fill>
  void Compose(Fill&& compose) {
    scratch_.clear();
    std::forward<Fill>(compose)(scratch_);
    text.swap(scratch_);
  }

 private:
  std::string scratch_;
  std::optional<double> amount_;
  std::size_t amountFor_ = 0;
};

}  // namespace longhaul::engine
