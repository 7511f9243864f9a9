/*
 * Sorts the fuel amounts in the stored records into warning levels and leaves one for the road and
 * one for the ship in the drawing context.
 */
#include "frontend/shell/FuelWarning.h"

#include <cmath>

#include "game/core/StorageService.h"

namespace longhaul::frontend {

FuelLevel FuelWarning::Road(double fuel, double volume) {
  // The negated test also counts NaN as empty.
  if (!(fuel > 0)) return FuelLevel::Empty;
  // A volume of 50 warns below 10.
  if (volume > 0 && std::isfinite(volume) && fuel < volume * kLowShare) return FuelLevel::Low;
  return FuelLevel::Ok;
}

FuelLevel FuelWarning::Ship(double fuel) { return fuel > 0 ? FuelLevel::Ok : FuelLevel::Empty; }

void FuelWarning::Read(ArtContext& ctx) {
  ctx.roadFuel = ctx.shipFuel = FuelLevel::Ok;
  if (!services::StorageService::IsInited()) return;
  if (auto money = services::StorageService::Money())
    ctx.roadFuel = Road(static_cast<double>(money->Fuel()), money->FuelVolume());
  if (auto stuff = services::StorageService::Stuff()) ctx.shipFuel = Ship(stuff->Fuel());
}

}  // namespace longhaul::frontend
