/*
 * Moves a save between the game and a text file the player keeps: it finds a folder, writes a copy
 * under a free name, reads a file handed back and sums up its contents before an import. Inspect
 * decodes the text and fills a Preview, using the same money and distance wording as the damage
 * card. The warnings turn record names into parts of the game and join them into sentences. A copy
 * that cannot be written throws, while a file that cannot be read comes back as a refusal to show.
 */
#include "frontend/shell/SaveTransfer.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/BoundedFile.h"
#include "engine/SizeOptimised.h"
#include "frontend/view/RichText.h"
#include "game/clicker/LevelInfo.h"
#include "game/core/Models.h"
#include "game/core/Notation.h"
#include "game/core/StorageService.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SaveText.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend {

namespace {

namespace fs = std::filesystem;

// Gives the first record of the wanted type, or null when the save holds none, so callers test the
// result before using it.
template <typename T>
std::shared_ptr<T> Find(const std::vector<std::shared_ptr<model::Record>>& records) {
  for (const auto& r : records)
    if (auto typed = std::dynamic_pointer_cast<T>(r)) return typed;
  return nullptr;
}

// The error_code form answers false for a path that cannot be examined, where the other form would
// throw.
bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Every field as a new game has it; texts are left out, as the one text is the time of the
// export.
bool AtDefaults(const model::Record& record, const model::Record& defaults) {
  // Both records must be of the same type, since the fields of the first one's schema read both.
  for (const model::FieldInfo& field : record.Schema().fields) {
    if (field.type == model::FieldType::Text) continue;
    const model::FieldValue a = field.get(record), b = field.get(defaults);
    if (field.type == model::FieldType::DoubleArray) {
      const auto& x = std::get<model::DoubleArray>(a);
      const auto& y = std::get<model::DoubleArray>(b);
      // Arrays are compared by content: two missing ones are equal, and a missing one differs from
      // a present one.
      if (!x != !y || (x && *x != *y)) return false;
    } else if (a != b) {
      return false;
    }
  }
  return true;
}

// Null marks a record that the import preview does not name; Inspect skips those slots.
const char* PartOfTheGame(std::string_view recordName) {
  if (recordName == "ModelMoney") return "road trip";
  if (recordName == "ModelPrestige") return "clicker";
  if (recordName == "ModelUpgrades") return "car upgrades";
  if (recordName == "ModelStuff") return "ship";
  return nullptr;
}

// An unknown name comes back as a view of the argument itself, so the result must be copied or
// used while that string lives.
std::string_view AnyPartOfTheGame(std::string_view recordName) {
  if (const char* part = PartOfTheGame(recordName)) return part;
  return recordName == "ModelOffline" ? "offline time" : recordName;
}

}  // namespace

// Tries XDG_DOCUMENTS_DIR, then Documents under HOME, then HOME itself. Relative paths are passed
// over, as they would depend on the folder the game was started from. An empty result means no
// place was found, which WriteCopy turns into an error.
std::string SaveTransfer::DocumentsFolder() {
  if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs && fs::path(docs).is_absolute() && IsFolder(docs))
    return docs;
  const char* home = std::getenv("HOME");
  if (!home || !*home || !fs::path(home).is_absolute()) return {};
  if (IsFolder(fs::path(home) / "Documents")) return (fs::path(home) / "Documents").string();
  return home;
}

std::string SaveTransfer::WriteCopy(std::string_view text, const std::string& folder, std::time_t now) {
  if (folder.empty()) throw std::runtime_error("there is no documents or home folder to write it to");
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp is 15 characters and the closing zero for a four-digit year, well within 32.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Two copies in one second keep both.
  fs::path path;
  std::error_code ec;
  // The first name has no number, the next ones end in -2, -3 and so on. After -100 is found taken
  // too, the loop gives up instead of running on.
  for (int n = 1;; ++n) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "-" + a temporary.
    std::string name = "longhaul-save-";
    name += stamp;
    if (n > 1) name.append("-").append(std::to_string(n));
    path = fs::path(folder) / (name + ".txt");
    // A name anything takes, a link that leads nowhere too, is not this copy's.
    if (!services::AtomicFile::Taken(path.string())) break;
    if (n >= 100) throw std::runtime_error("too many copies in " + folder + " this second");
  }
  // As the save files are written: a link planted at the temporary's name is never followed.
  const std::string line = std::string(text) + "\n";
  try {
    // The bytes are a view of line, which therefore has to outlive the call.
    services::AtomicFile::Write(path.string(), {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("cannot write " + path.string() + ": " + e.what());
  }
  return path.string();
}

// read stays false unless the text arrived whole; otherwise the title and refusal are ready to
// show as a card. kMaxTextFileBytes is the limit passed for the size.
SaveTransfer::HandedFile SaveTransfer::ReadHandedFile(const std::string& path) {
  HandedFile out;
  const engine::BoundedFile::TextResult file = engine::BoundedFile::ReadText(path, kMaxTextFileBytes);
  switch (file.status) {
    case engine::BoundedFile::ReadResult::Status::Read:
      out.read = true;
      out.text = file.text;
      break;
    case engine::BoundedFile::ReadResult::Status::Missing:
      out.refusalTitle = "This file cannot be read";
      out.refusal = path + " is not there any more. Nothing was changed.";
      break;
    case engine::BoundedFile::ReadResult::Status::Failed:
      out.refusalTitle = "This file cannot be read";
      out.refusal = path + ": " + file.error + ". Nothing was changed.";
      break;
  }
  return out;
}

// Levels count from zero. They are held within the list: with five names, level -1 gives the first
// and level 7 the fifth. Without names, level 3 becomes "Level 4"; row is a long long so that
// adding one to the largest int cannot overflow.
std::string SaveTransfer::RankName(int level, const std::vector<std::string>& rankNames) {
  const long long row = std::max(level, 0);
  if (rankNames.empty()) return "Level " + std::to_string(row + 1);  // players count from one
  return rankNames[static_cast<std::size_t>(std::min<long long>(row, static_cast<long long>(rankNames.size()) - 1))];
}

// The list is empty while no LevelInfo instance exists, and RankName then falls back to numbers.
std::vector<std::string> SaveTransfer::RankNames() {
  std::vector<std::string> names;
  if (const clicker::LevelInfo* levels = clicker::LevelInfo::instance)
    for (const clicker::LevelGoals& row : levels->upgrades) names.push_back(row.name);
  return names;
}

// Decodes the text without storing any of it in the game. Preview fields whose record is absent
// keep their initial values, and an exception from the decoder reaches the caller.
SaveTransfer::Preview SaveTransfer::Inspect(std::string_view text, const std::vector<std::string>& rankNames) {
  const services::SaveText::Decoded decoded = services::SaveText::DecodeForImport(text);
  Preview preview;
  if (auto money = Find<model::ModelMoney>(decoded.records)) {
    preview.money = Money(money->Money());
    preview.roadDistance = RoadDistance(money->Distance());
    preview.tapLevel = std::to_string(money->ButtonLevel());
  }
  if (auto stuff = Find<model::ModelStuff>(decoded.records)) preview.shipDistance = ShipDistance(stuff->Distance());
  if (auto prestige = Find<model::ModelPrestige>(decoded.records))
    preview.clickerRank = RankName(prestige->Level(), rankNames);
  const auto& slots = services::StorageService::Slots();
  // Records are matched to slots by position, so the decoder's order must be that of Slots(). The
  // second bound covers a save with fewer records than there are slots.
  for (std::size_t i = 0; i < slots.size() && i < decoded.records.size(); ++i) {
    const char* part = PartOfTheGame(slots[i].recordName);
    if (part && AtDefaults(*decoded.records[i], *slots[i].makeDefault())) preview.atDefaults.push_back(part);
  }
  return preview;
}

// One part stands alone, two give "road trip and ship", three give "road trip, clicker and ship":
// the last joins with "and", those between with a comma.
std::string SaveTransfer::PartsList(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

// Gives a clause with a small first letter and no full stop, for use inside a longer sentence;
// empty when no record fell back.
std::string SaveTransfer::FellBackWarning(const std::vector<std::string>& recordNames) {
  if (recordNames.empty()) return {};
  std::vector<std::string> parts;
  for (const std::string& name : recordNames) parts.emplace_back(AnyPartOfTheGame(name));
  return "its " + PartsList(parts) + " could not be read at start, so the copy holds " +
         (parts.size() == 1 ? "it" : "them") + " as a new game has " + (parts.size() == 1 ? "it" : "them");
}

// The message is built from up to three clauses: files kept, folders in the way, the restore
// point. Each looks at whether the message is still empty to choose between a capital start and a
// joining semicolon, so a new clause has to do the same. pointMoney and pointDistance are read
// only when pointTime is not null.
SaveTransfer::DamageCard SaveTransfer::DamagedAtStart(const std::vector<std::string>& recordNames,
                                                     const std::vector<std::string>& keptAs,
                                                     const std::vector<std::string>& blocked, const std::string* pointTime,
                                                     double pointMoney, double pointDistance) {
  std::vector<std::string> parts;
  for (const std::string& name : recordNames) {
    std::string part(AnyPartOfTheGame(name));
    // toupper is undefined for negative values other than EOF, which a plain char may hold; hence
    // the cast to unsigned char.
    for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    parts.push_back(std::move(part));
  }
  DamageCard card;
  card.title = "Part of your game could not be read: " + PartsList(parts);
  std::string kept;
  std::size_t keptCount = 0;
  // Empty names are skipped, and the counter follows the names really listed, so singular or
  // plural fits the text.
  for (const std::string& name : keptAs)
    if (!name.empty()) kept += (keptCount++ == 0 ? "" : ", ") + name;
  if (!kept.empty()) card.message = std::string(keptCount == 1 ? "The damaged file was kept as " : "The damaged files were kept as ") + kept;
  std::vector<std::string> folders;
  for (const std::string& name : blocked)
    if (!name.empty()) folders.push_back(name);
  if (!folders.empty()) {
    // The game never moves a folder, so the player is told what is in the way and what to do.
    const bool one = folders.size() == 1;
    card.message += std::string(card.message.empty() ? "" : "; ") + (one ? "a folder stands where the file " : "folders stand where the files ") +
                    PartsList(folders) + (one ? " belongs" : " belong") + ": the game left " + (one ? "it" : "them") +
                    " untouched and saves the rest of your game as usual; move " + (one ? "it" : "them") +
                    " away and " + (one ? "that part is" : "those parts are") + " saved again";
    // Matters when the folder clause comes first and starts with a small letter; after the clause
    // on kept files the first letter is a capital already.
    card.message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(card.message[0])));
  }
  if (pointTime) {
    card.message += std::string(card.message.empty() ? "Your" : "; your") + " last restore point from " + *pointTime + " holds " +
                    Money(pointMoney) + " and " + RoadDistance(pointDistance);
  }
  // Nothing kept, in the way or to restore: what the player has now is still the whole story.
  if (card.message.empty())
    card.message = std::string(parts.size() == 1 ? "That part starts" : "Those parts start") +
                   " as a new game's; the rest of your game is as you left it";
  card.message += ".";
  return card;
}

std::string SaveTransfer::Money(double money) {
  std::string text = "$";  // not "$" + a temporary, which GCC 12 at -O3 warns about falsely
  text += core::Notation::NotationMethod(money, "F0");
  return PlainText(text);
}

// Takes metres and shows kilometres with format F1: 12500 is passed on as 12.5. ShipDistance takes
// kilometres as they are, so swapping the two would be wrong by a factor of a thousand.
std::string SaveTransfer::RoadDistance(double metres) {
  return PlainText(core::Notation::NotationMethod(metres / 1000, "F1")) + " km";
}

std::string SaveTransfer::ShipDistance(double kilometres) {
  return PlainText(core::Notation::NotationMethod(kilometres, "F0")) + " km";
}

}  // namespace longhaul::frontend

LONGHAUL_SIZE_OPTIMISED_END
