#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"
#include "game/core/Record.h"

namespace longhaul::engine {
class Engine;
}  // namespace longhaul::engine

namespace longhaul::services {

struct RestorePointError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Copies of the whole save taken before every operation a player may regret (reset, prestige,
// leap, an import), so it can be undone. Each is a folder backups/<UTC time>-<reason>/ in the
// state folder holding the five files a save would write at that moment; the newest ten are kept.
class RestorePoints {
 public:
  static constexpr std::size_t kKept = 10;

  struct Point {
    std::string name;    // "20261218T081520Z-prestige"
    std::string time;    // "2026-12-18 08:15:20Z"
    std::string reason;  // "prestige"
    double money = 0;    // of ModelMoney, for the list a player chooses from
    double distance = 0;
    double shipDistance = 0;  // of ModelStuff: the points from before each leap differ here
    int clickerLevel = 0;     // of ModelPrestige, the level table's row
    bool readable = true;  // all five files decode
  };

  explicit RestorePoints(std::string stateFolder);
  std::string folder() const;

  // Writes the records (one per store slot, in slot order) and drops the oldest beyond ten,
  // never the one just written. Returns the point's name. Throws RestorePointError.
  std::string Write(engine::UtcTime now, std::string_view reason,
                    const std::vector<std::shared_ptr<model::Record>>& records) const;
  // Newest first.
  std::vector<Point> List() const;
  // Removes what a kill left behind: a point half written, or one half deleted. Returns how
  // many were removed.
  std::size_t ClearLeftovers() const;
  // The point's five records, each read with the game's decoder. Throws RestorePointError
  // naming the point and the file when one is missing or does not decode.
  std::vector<std::shared_ptr<model::Record>> Read(std::string_view name) const;

  // Before an operation a player may regret: a point of the live records in the running
  // engine's state folder, stamped as a save would be now, with one log line either way. A
  // point that cannot be written is logged and does not stop the operation; without a state
  // folder nothing is kept.
  static void KeepBeforeOperation(engine::Engine& engine, std::string_view reason);

  // The live records of the store, in slot order.
  static std::vector<std::shared_ptr<model::Record>> LiveRecords();

 private:
  // Drops the oldest beyond ten, never `kept`.
  void Prune(const std::string& kept) const;
  std::string stateFolder_;
};

}  // namespace longhaul::services
