/*
 * Streams a label's text; str() first writes out any pending number.
 */
#include "engine/Text.h"

#include <ostream>

namespace longhaul::engine {

std::ostream& operator<<(std::ostream& out, const LabelString& text) { return out << text.str(); }

}  // namespace longhaul::engine
