#pragma once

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
  template <class Fill>
  void Compose(Fill&& compose) {
    scratch_.clear();
    std::forward<Fill>(compose)(scratch_);
    text.swap(scratch_);
  }

 private:
  std::string scratch_;
};

}  // namespace longhaul::engine
