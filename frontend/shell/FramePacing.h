#pragma once

namespace longhaul::frontend {

// The seconds between two frames, for every front end alike: the rate the game asks for (60;
// 60 where it asks for none or an unlikely one), at most 30 a second with the battery saver, and
// 10 a second while the game runs light (unfocused or minimised).
double FramePeriod(int targetFrameRate, bool batterySaver, bool light);

inline constexpr double kLightFramePeriod = 0.1;
inline constexpr double kBatterySaverFramePeriod = 1.0 / 30.0;

}  // namespace longhaul::frontend
