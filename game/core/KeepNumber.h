#pragma once

#include <cmath>

namespace longhaul::core {

// The result of one step of arithmetic on a stored amount, unless that result is not a number
// where the amount was one. Only an edited save or the console makes a multiplier or bonus NaN
// (or an infinity that meets a zero); it then costs the player that one step, and the money,
// fuel or distance keeps its value instead of turning into NaN for good.
template <class T>
T KeepNumber(T current, T next) {
  return std::isnan(next) && !std::isnan(current) ? current : next;
}

}  // namespace longhaul::core
