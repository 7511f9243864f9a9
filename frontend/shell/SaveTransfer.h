#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace longhaul::frontend {

// The window's side of carrying a save between machines as a line of text: where a copy goes
// on disk, and what a pasted text holds, so the player sees it before anything is replaced.
class SaveTransfer {
 public:
  SaveTransfer() = delete;

  // What a save text holds, in the words and units the game shows.
  struct Preview {
    std::string money;         // "$1.50 K"
    std::string roadDistance;  // "12.3 km"
    std::string shipDistance;  // "4560 km"
    std::string clickerRank;   // "Fence": the level's name, as the clicker's tab says it
    std::string tapLevel;      // "63"
    // The parts of the game the text holds exactly as a new game has them ("ship"), as an
    // export of a damaged save does; the offline record, whose defaults are usual, is left out.
    std::vector<std::string> atDefaults;
  };

  // $XDG_DOCUMENTS_DIR, else ~/Documents when it is there, else the home folder; empty when
  // none of them can be worked out.
  static std::string DocumentsFolder();
  // Writes the text to longhaul-save-YYYYMMDD-HHMMSS.txt (local time) in the folder, never over
  // an older copy. Returns the path; throws std::runtime_error saying why it could not.
  static std::string WriteCopy(std::string_view text, const std::string& folder, std::time_t now);
  // Decodes the text completely, as an import would; throws services::SaveTextError with the
  // reason when it is not a save this game can read.
  // The clicker's rank is named from rankNames, the level table's names in order.
  static Preview Inspect(std::string_view text, const std::vector<std::string>& rankNames = {});
  // The name the clicker's tab gives a stored level: its row of the table, with a level beyond
  // the table read as its last row, as the tab reads it. "Level 4" without a table.
  static std::string RankName(int level, const std::vector<std::string>& rankNames);
  // The clicker's rank names as the tab shows them (none before the scene has its table).
  static std::vector<std::string> RankNames();

  // A save text is a few kilobytes; a far larger file is something else and is not read.
  static constexpr std::size_t kMaxTextFileBytes = 16u << 20;
  // A file the player dropped on the window or chose to paste from: its text, or the card that
  // says why it was not read. Only a regular file within kMaxTextFileBytes is read, and nothing
  // the player can hand over (a pipe, a device) can make the window wait.
  struct HandedFile {
    bool read = false;
    std::string text;
    std::string refusalTitle;
    std::string refusal;
  };
  static HandedFile ReadHandedFile(const std::string& path);

  // What a copy of the save warns of when records fell back to their defaults at the last
  // load (record names, as DataController gives them); empty when none did.
  static std::string FellBackWarning(const std::vector<std::string>& recordNames);
  // The card a start shows when part of the game fell back to a new game's: its title names the
  // parts ("Part of your game could not be read: MONEY"), its message where the damaged files
  // were kept, which files a folder stands in place of (`blocked`, file names) and, when there
  // is one, what the newest restore point (from `pointTime`) holds.
  struct DamageCard {
    std::string title, message;
  };
  static DamageCard DamagedAtStart(const std::vector<std::string>& recordNames, const std::vector<std::string>& keptAs,
                                   const std::vector<std::string>& blocked, const std::string* pointTime,
                                   double pointMoney, double pointDistance);
  // The parts of the game held as a new game has them, for the replace card ("ship, clicker").
  static std::string PartsList(const std::vector<std::string>& parts);

  // Amounts as the lists show them (the player's notation applies).
  static std::string Money(double money);
  static std::string RoadDistance(double metres);
  static std::string ShipDistance(double kilometres);
};

}  // namespace longhaul::frontend
