/*
 * Sets an image's fill, testing for NaN first because std::clamp would let it through.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>

namespace longhaul::engine {

void Image::SetFillAmount(float value) { fill_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace longhaul::engine
