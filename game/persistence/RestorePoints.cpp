/*
 * Keeps copies of the game's records as folders named by time and reason, and lists, reads and
 * prunes them. Write fills a hidden folder, renames it into the list and then prunes; List and
 * Prune sort by the order file inside each point, and by name where that does not decide. No list
 * is held in memory, so each call reads the folder afresh. Names are taken apart by fixed
 * character positions, so a change to their form has to be made in CompactTime, ReadableTime,
 * IsPointName, SequenceOf and ReasonOf together.
 */
#include "game/persistence/RestorePoints.h"

#include <algorithm>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/SizeOptimised.h"
#include "game/core/Models.h"
#include "game/core/Utils.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveFolder.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace fs = std::filesystem;

namespace {

// "2026-12-18 08:15:20Z" -> "20261218T081520Z": sorts as the times do and needs no quoting.
std::string CompactTime(const std::string& universal) {
  std::string out;
  for (char c : universal)
    if (c >= '0' && c <= '9') out += c;
  // Fourteen digits are a four-digit year down to the second. Any other count is refused, because
  // the rest of the code relies on a time of exactly 16 characters.
  if (out.size() != 14) throw RestorePointError("cannot name a restore point after " + universal);
  return out.substr(0, 8) + "T" + out.substr(8) + "Z";
}

// Undoes CompactTime: "20261218T081520Z" becomes "2026-12-18 08:15:20Z". Text of another length
// comes back unchanged.
std::string ReadableTime(const std::string& compact) {
  if (compact.size() != 16) return compact;
  return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2) + " " + compact.substr(9, 2) +
         ":" + compact.substr(11, 2) + ":" + compact.substr(13, 2) + "Z";
}

// Digits are refused because SequenceOf and ReasonOf would take those at the start or end of a
// reason for a sequence number.
bool SafeReason(std::string_view reason) {
  return !reason.empty() && reason.size() <= 32 &&
         std::all_of(reason.begin(), reason.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// Only names this class writes, so nothing else in the folder is ever listed or removed.
bool IsPointName(const std::string& name) {
  // Positions 0 to 7 are the date, 8 is 'T', 9 to 14 the time of day, 15 is 'Z' and 16 a dash,
  // with at least one character after it. Since '.' and '/' are not allowed, the hidden working
  // names fail here, and a name given to Read can only mean an entry directly in the folder.
  if (name.size() < 18 || name[8] != 'T' || name[15] != 'Z' || name[16] != '-') return false;
  for (std::size_t i = 0; i < 15; ++i)
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
  return std::all_of(name.begin() + 17, name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t to) {
  // The range is half open and must not be empty. Six digits at most keep std::stoi in SequenceOf
  // within an int.
  if (from >= to || to - from > 6) return false;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Where a point made in one second falls among the others of that second: the first is
// "<time>-<reason>", the ones after it "<time>-002-<reason>", "<time>-003-<reason>"... Older
// versions wrote "<time>-<reason>-2", which reads the same.
int SequenceOf(const std::string& name) {
  // In "20261218T081520Z-002-reset" the next dash is at 20 and the digits between give 2. With
  // "-reset-2" at the end, "reset" is not a number, so the last dash is tried and gives 2. With
  // "-reset" alone the last dash is the one at 16, which belongs to the time, so the result is 1.
  const auto afterTime = name.find('-', 17);
  if (afterTime != std::string::npos && AllDigits(name, 17, afterTime)) return std::stoi(name.substr(17, afterTime - 17));
  const auto dash = name.rfind('-');
  if (dash != std::string::npos && dash > 16 && AllDigits(name, dash + 1, name.size())) return std::stoi(name.substr(dash + 1));
  return 1;
}

// Drops the sequence number in either place: "002-reset" and "reset-2" both give "reset".
std::string ReasonOf(const std::string& name) {
  std::string reason = name.substr(17);
  const auto dash = reason.find('-');
  if (dash != std::string::npos && AllDigits(reason, 0, dash)) reason.erase(0, dash + 1);
  while (!reason.empty() && ((reason.back() >= '0' && reason.back() <= '9') || reason.back() == '-')) reason.pop_back();
  return reason;
}

// Newest first: by time, then by the order in which the points of one second were made.
bool Newer(const std::string& a, const std::string& b) {
  // The 16 characters of the time are of fixed width, so comparing them as text compares the
  // times. The last resort is the whole name, which leaves no two different names equal.
  const int byTime = a.compare(0, 16, b, 0, 16);
  if (byTime != 0) return byTime > 0;
  const int sa = SequenceOf(a), sb = SequenceOf(b);
  return sa != sb ? sa > sb : a > b;
}

// Each point carries the place it was made in, so a clock set back or ahead cannot make the
// pruning take the newest point for the oldest. Points of older versions have none and count
// as made before every point that has one.
constexpr std::string_view kOrderFile = "order";

std::uint64_t MadeOrder(const fs::path& point) {
  // A missing, oversized or unreadable order file counts as 0, which sorts the point behind all
  // numbered ones.
  const AtomicFile::ReadResult read = AtomicFile::Read((point / std::string(kOrderFile)).string(), 32);
  if (read.status != AtomicFile::ReadResult::Status::Read) return 0;
  std::uint64_t order = 0;
  for (std::uint8_t c : read.bytes) {
    if (c == '\n') break;
    // The limit is tested before multiplying, so the value stays near ten million million at most
    // and cannot overflow 64 bits. One stray character makes the whole order 0.
    if (c < '0' || c > '9' || order > 1'000'000'000'000ull) return 0;
    order = order * 10 + (c - '0');
  }
  return order;
}

// Newest made first; between points of equal order (older versions), by time as before.
void SortNewestFirst(std::vector<std::string>& names, const fs::path& folder) {
  std::vector<std::pair<std::uint64_t, std::string>> keyed;
  // The orders are read once, before sorting, so the comparison touches no file and cannot change
  // its answer midway. Moving the name in the same call is fine, as the string is only emptied
  // inside emplace_back, after MadeOrder has returned.
  for (std::string& name : names) keyed.emplace_back(MadeOrder(folder / name), std::move(name));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : Newer(a.second, b.second);
  });
  names.clear();
  for (auto& [order, name] : keyed) names.push_back(std::move(name));
}

// 2 becomes "002" and 1000 stays "1000".
std::string Padded(int n) {
  std::string digits = std::to_string(n);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Hidden names the list never shows: a point being written, and one being deleted.
constexpr std::string_view kPartialSuffix = ".partial";
constexpr std::string_view kPrunedSuffix = ".pruned";

// Strips the leading dot and the suffix and tests what is left as a point name, so
// ".20261218T081520Z-reset.partial" matches while other hidden entries do not.
bool IsLeftover(const std::string& name) {
  for (std::string_view suffix : {kPartialSuffix, kPrunedSuffix})
    if (name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix) &&
        IsPointName(name.substr(1, name.size() - 1 - suffix.size())))
      return true;
  return false;
}

}  // namespace

RestorePoints::RestorePoints(std::string stateFolder) : stateFolder_(std::move(stateFolder)) {}

std::string RestorePoints::folder() const { return (fs::path(stateFolder_) / "backups").string(); }

// The records come in slot order, which Write depends on because it pairs them with the slots by
// index.
std::vector<std::shared_ptr<model::Record>> RestorePoints::LiveRecords() {
  std::vector<std::shared_ptr<model::Record>> records;
  for (const StorageService::Slot& slot : StorageService::Slots()) records.push_back(slot.get());
  return records;
}

void RestorePoints::KeepBeforeOperation(engine::Engine& engine, std::string_view reason) {
  const std::string& stateFolder = engine.application().stateDataPath;
  if (stateFolder.empty()) return;
  // A failure is only logged, so a full disk does not stop the reset or prestige that asked for
  // the point.
  try {
    core::Utils::SetDateTime(engine.clock().UtcNow());
    const std::string name = RestorePoints(stateFolder).Write(engine.clock().UtcNow(), reason, LiveRecords());
    engine.log().Write("Restore point " + name + " kept");
  } catch (const std::exception& e) {
    engine.log().Write(std::string("Could not keep a restore point: ") + e.what());
  }
}

std::string RestorePoints::Write(engine::UtcTime now, std::string_view reason,
                                 const std::vector<std::shared_ptr<model::Record>>& records) const {
  if (stateFolder_.empty()) throw RestorePointError("no state folder is set");
  if (!SafeReason(reason)) throw RestorePointError("a restore point's reason is a short lower-case word");
  const auto& slots = StorageService::Slots();
  // The loop below indexes records by slot, so the counts must agree, and no pointer in the list
  // may be null.
  if (records.size() != slots.size()) throw RestorePointError("a restore point holds exactly the five records");
  std::error_code ec;
  fs::create_directories(folder(), ec);
  if (ec) throw RestorePointError("cannot create " + folder() + ": " + ec.message());

  const std::string time = CompactTime(core::FormatUniversalSortable(now));
  // The points of one second are numbered across their reasons, so the list keeps the order
  // in which they were made.
  int sequence = 0;
  std::uint64_t order = 0;
  // One pass finds the highest sequence within this second and the highest order over all points.
  // Orders 7 and 9 give the new point 10, whatever the clock says.
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    const std::string other = entry.path().filename().string();
    if (IsPointName(other) && other.compare(0, 16, time) == 0) sequence = std::max(sequence, SequenceOf(other));
    if (IsPointName(other)) order = std::max(order, MadeOrder(entry.path()));
  }
  // The first point of a second has no number. If "-reset" exists its sequence is 1, so the next
  // is "-002-leap", and the one after that gets 003.
  const std::string name = time + "-" + (sequence == 0 ? "" : Padded(sequence + 1) + "-") + std::string(reason);
  if (fs::exists(fs::path(folder()) / name, ec)) throw RestorePointError("a restore point named " + name + " is there already");
  // Written under a name the list ignores, then renamed, so a point is either whole or absent.
  const fs::path partial = fs::path(folder()) / ("." + name + std::string(kPartialSuffix));
  // A write of the same name that was cut short may have left files here; they must not end up in
  // the new point.
  fs::remove_all(partial, ec);
  fs::create_directories(partial, ec);
  if (ec) throw RestorePointError("cannot create " + partial.string() + ": " + ec.message());
  try {
    for (std::size_t i = 0; i < slots.size(); ++i)
      AtomicFile::Write((partial / (std::string(Config::kFilePrefix) + std::string(slots[i].fileName))).string(),
                        SaveCodec::Encode(*records[i]));
    const std::string made = std::to_string(order + 1) + "\n";
    AtomicFile::Write((partial / std::string(kOrderFile)).string(),
                      {reinterpret_cast<const std::uint8_t*>(made.data()), made.size()});
  } catch (const std::exception& e) {
    fs::remove_all(partial, ec);
    throw RestorePointError("cannot write the restore point " + name + ": " + e.what());
  }
  fs::rename(partial, fs::path(folder()) / name, ec);
  if (ec) {
    fs::remove_all(partial, ec);
    throw RestorePointError("cannot write the restore point " + name + ": " + ec.message());
  }

  // Runs only after the rename, so an old point is not given up before the new one is in the list.
  Prune(name);
  return name;
}

// The kept point is left out of the sorting and takes one of the kKept places itself. With kKept
// at 3, it stays with the two newest others, and removal starts at index 2. With an empty name all
// points compete for the kKept places.
void RestorePoints::Prune(const std::string& kept) const {
  std::vector<std::string> older;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsPointName(name) && name != kept && entry.is_directory(ec)) older.push_back(name);
  }
  SortNewestFirst(older, folder());
  // Out of the list in one rename first, so a point is never seen half deleted.
  for (std::size_t i = kept.empty() ? kKept : kKept - 1; i < older.size(); ++i) {
    const fs::path pruned = fs::path(folder()) / ("." + older[i] + std::string(kPrunedSuffix));
    // A folder left by an earlier deletion would block the rename. If the rename fails, the point
    // stays in the list and the next pruning tries again.
    fs::remove_all(pruned, ec);
    fs::rename(fs::path(folder()) / older[i], pruned, ec);
    if (!ec) fs::remove_all(pruned, ec);
  }
}

// Must not run while a Write is under way, since its .partial folder matches too. The paths are
// gathered first, so nothing is deleted from the folder while it is being walked.
std::size_t RestorePoints::ClearLeftovers() const {
  std::vector<fs::path> leftovers;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (IsLeftover(name) && entry.is_directory(ec)) leftovers.push_back(entry.path());
  }
  std::size_t cleared = 0;
  // On an error remove_all returns the largest possible number, not 0, so ec has to be tested as
  // well before a folder counts as cleared.
  for (const fs::path& path : leftovers)
    if (fs::remove_all(path, ec) > 0 && !ec) ++cleared;
  return cleared;
}

std::vector<RestorePoints::Point> RestorePoints::List() const {
  std::vector<Point> points;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsPointName(name) || !entry.is_directory(ec)) continue;
    Point p;
    p.name = name;
    p.time = ReadableTime(name.substr(0, 16));
    p.reason = ReasonOf(name);
    // A point that cannot be read stays in the list, marked as not readable, with its name, time
    // and reason.
    try {
      const auto records = Read(name);
      // Relies on money being the first slot; a change to the slot order must be followed here.
      // The loop below finds the other two records by type.
      const auto money = std::dynamic_pointer_cast<model::ModelMoney>(records.front());
      p.money = money->Money();
      p.distance = money->Distance();
      for (const auto& record : records) {
        if (auto stuff = std::dynamic_pointer_cast<model::ModelStuff>(record)) p.shipDistance = stuff->Distance();
        if (auto prestige = std::dynamic_pointer_cast<model::ModelPrestige>(record)) p.clickerLevel = prestige->Level();
      }
    } catch (const RestorePointError&) {
      p.readable = false;
    }
    points.push_back(std::move(p));
  }
  // Directory order is unspecified, so the names are sorted and the points then moved into that
  // order. Names in one folder are unique, so each point is moved once.
  std::vector<std::string> order;
  for (const Point& p : points) order.push_back(p.name);
  SortNewestFirst(order, folder());
  std::vector<Point> sorted;
  for (const std::string& name : order)
    for (Point& p : points)
      if (p.name == name) sorted.push_back(std::move(p));
  points = std::move(sorted);
  return points;
}

// All or nothing: one file that is missing, too large or undecodable rejects the whole point with
// an error naming it. The records come back in slot order, the order Write takes them in.
std::vector<std::shared_ptr<model::Record>> RestorePoints::Read(std::string_view name) const {
  const std::string pointName(name);
  if (!IsPointName(pointName)) throw RestorePointError("there is no restore point named \"" + pointName + "\"");
  const fs::path dir = fs::path(folder()) / pointName;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw RestorePointError("there is no restore point named \"" + pointName + "\"");
  std::vector<std::shared_ptr<model::Record>> records;
  for (const StorageService::Slot& slot : StorageService::Slots()) {
    const std::string file = std::string(Config::kFilePrefix) + std::string(slot.fileName);
    const AtomicFile::ReadResult read = AtomicFile::Read((dir / file).string(), SaveFolder::kMaxFileBytes);
    if (read.status != AtomicFile::ReadResult::Status::Read)
      throw RestorePointError(pointName + ": " + file +
                              (read.status == AtomicFile::ReadResult::Status::Missing ? " is missing" : ": " + read.error));
    SaveCodec::Decoded decoded = SaveCodec::Decode(read.bytes, *slot.schema);
    // A file that decodes to anything but a record is an error here, with no fallback to defaults
    // as in a normal load.
    if (decoded.status != SaveCodec::Decoded::Status::Record)
      throw RestorePointError(pointName + ": " + file + " does not decode: " + decoded.reason);
    records.push_back(std::move(decoded.record));
  }
  return records;
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
