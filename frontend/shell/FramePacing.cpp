/*
 * Picks the seconds per frame: light mode overrides the rest, and the battery saver can only
 * lengthen the wanted period (60 becomes 30, 20 stays 20).
 */
#include "frontend/shell/FramePacing.h"

#include <algorithm>

namespace longhaul::frontend {

double FramePeriod(int targetFrameRate, bool batterySaver, bool light) {
  if (light) return kLightFramePeriod;
  const double wanted = targetFrameRate > 0 && targetFrameRate <= 240 ? 1.0 / targetFrameRate : 1.0 / 60.0;
  return batterySaver ? std::max(wanted, kBatterySaverFramePeriod) : wanted;
}

}  // namespace longhaul::frontend
