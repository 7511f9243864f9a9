#pragma once

#include "frontend/view/ArtContext.h"

namespace longhaul::frontend {

// How full the car's and the ship's tanks are, as far as the readouts' warning is concerned.
// Read from the records each frame; the game's own rules do not change.
class FuelWarning {
 public:
  // Below this share of the tank the car's readout warns, before the car stops on an empty one.
  static constexpr double kLowShare = 0.2;

  static FuelLevel Road(double fuel, double volume);
  static FuelLevel Ship(double fuel);
  // Both tanks from the records; all well before the records exist.
  static void Read(ArtContext& ctx);
};

}  // namespace longhaul::frontend
