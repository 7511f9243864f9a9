/*
 * Keeps a small text file in a save folder that says which temporary files are to replace which
 * save files, so that a set of renames cut short can be finished later. Write lays down one line
 * per file and a closing line whose checksum covers everything before it. ReadComplete gives
 * entries back only when the text, the names and the bytes on disk all agree, and it changes
 * nothing. Apply then does the renames and can be run again on the same entries. The temporaries
 * must be on disk before the journal, and the journal must stay until Apply has returned.
 */
#include "game/persistence/SaveJournal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "engine/SizeOptimised.h"
#include "game/persistence/AtomicFile.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

// ReadComplete compares this exactly, so changing it makes a journal already on disk unreadable.
constexpr std::string_view kFirstLine = "longhaul save journal 1";
// Far above the few lines a save writes; a larger file is not a journal of this game.
constexpr std::size_t kMaxJournalBytes = 64 * 1024;

// Table for the reflected CRC-32, one entry per byte value. For 0x80, seven steps shift the bit
// down to 1 and the eighth yields 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Fills from the right and keeps leading zeros, so 0x1AF gives "000001af". ReadComplete refuses a
// checksum that is not eight characters long.
std::string Hex(std::uint32_t v) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 0xF];
  return out;
}

// Splits at each single space: two in a row give an empty word, while one at the end adds nothing.
// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t end = std::min(line.find(' ', i), line.size());
    words.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// The whole text must be a number that fits T: "12x", "+5" and an overflowing value all fail.
template <class T>
bool Number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A temporary of target as AtomicFile names them, and nothing that could lead out of the folder.
bool IsTemporaryOf(std::string_view temporary, std::string_view target) {
  const std::string prefix = std::string(target) + std::string(AtomicFile::kTempMarker);
  if (temporary.size() <= prefix.size() || temporary.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = temporary.substr(prefix.size());
  // Splitting at the first dot lets "12.3" through and refuses "12.", where the second part is
  // empty, and "12.3.4", where it still holds a dot.
  const auto dot = rest.find('.');
  return dot != std::string_view::npos && AllDigits(rest.substr(0, dot)) && AllDigits(rest.substr(dot + 1));
}

std::string Join(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

}  // namespace

// Standard CRC-32, which gives 0 for empty input. It detects torn or stale bytes and must stay the
// same between the run that writes a journal and the run that reads it.
std::uint32_t SaveJournal::Checksum(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string SaveJournal::PathIn(const std::string& folder) { return Join(folder, kFileName); }

// Names must hold no space or newline, since ReadComplete splits at both. An empty list still
// makes a complete journal, with "end 0" as its last line.
AtomicFile::Unflushed SaveJournal::Write(const std::string& folder, const std::vector<Entry>& entries) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const Entry& e : entries)
    text += std::string(e.keepOld ? "keep " : "replace ") + e.target + " " + e.temporary + " " +
            std::to_string(e.size) + " " + Hex(e.checksum) + "\n";
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  text += "end " + std::to_string(entries.size()) + " " + Hex(Checksum({data, text.size()})) + "\n";
  // Taken afresh because appending the end line may have moved the string's buffer, which leaves
  // the earlier pointer dangling.
  const auto* all = reinterpret_cast<const std::uint8_t*>(text.data());
  // In place: a journal cut short by a crash fails its own checksum and is dropped.
  return AtomicFile::WriteInPlace(PathIn(folder), {all, text.size()});
}

std::optional<std::vector<SaveJournal::Entry>> SaveJournal::ReadComplete(const std::string& folder,
                                                                         const std::vector<std::string>& allowedTargets,
                                                                         std::size_t maxFileBytes, std::string* reason) {
  // The reason is written only on refusal; on success the caller's string is left as it was.
  const auto refuse = [&](std::string why) -> std::optional<std::vector<Entry>> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  const AtomicFile::ReadResult file = AtomicFile::Read(PathIn(folder), kMaxJournalBytes);
  if (file.status == AtomicFile::ReadResult::Status::Missing) return refuse("there is no journal");
  if (file.status == AtomicFile::ReadResult::Status::Failed) return refuse("the journal cannot be read: " + file.error);
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());

  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = text.find('\n', i);
    // Even the end line needs its newline, so a file cut off just before that last byte is refused
    // too.
    if (end == std::string_view::npos) return refuse("the journal ends inside a line");
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kFirstLine) return refuse("the journal does not start as one");
  const std::vector<std::string_view> last = Words(lines.back());
  std::size_t count = 0;
  std::uint32_t checksum = 0;
  if (last.size() != 3 || last[0] != "end" || !Number(last[1], count) || last[2].size() != 8 ||
      !Number(last[2], checksum, 16))
    return refuse("the journal has no end line");
  const std::size_t bodySize = text.size() - lines.back().size() - 1;
  if (Checksum({file.bytes.data(), bodySize}) != checksum) return refuse("the journal's checksum does not match");
  // The first line and the end line are not entries, hence the 2.
  if (count != lines.size() - 2) return refuse("the journal names a different number of files than it holds");

  std::vector<Entry> entries;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::vector<std::string_view> w = Words(lines[i]);
    Entry e;
    if (w.size() != 5 || (w[0] != "keep" && w[0] != "replace") || !Number(w[3], e.size) || w[4].size() != 8 ||
        !Number(w[4], e.checksum, 16))
      return refuse("line " + std::to_string(i + 1) + " of the journal is malformed");
    e.keepOld = w[0] == "keep";
    e.target = std::string(w[1]);
    e.temporary = std::string(w[2]);
    if (std::find(allowedTargets.begin(), allowedTargets.end(), e.target) == allowedTargets.end())
      return refuse("the journal names " + e.target + ", which is not a save file");
    if (!IsTemporaryOf(e.temporary, e.target))
      return refuse("the journal names " + e.temporary + ", which is not a temporary of " + e.target);
    // With two entries for one target, the second rename would replace what the first had just put
    // there.
    for (const Entry& before : entries)
      if (before.target == e.target) return refuse("the journal names " + e.target + " twice");
    entries.push_back(std::move(e));
  }
  // A temporary that is there must be what was written. One that is gone was renamed already,
  // and then its file holds those bytes; if it does not, a power cut took the temporary before
  // the folder was flushed, which is before any rename began, so the old files are the save.
  const auto holds = [&](const std::string& path, const Entry& e) {
    const AtomicFile::ReadResult bytes = AtomicFile::Read(path, maxFileBytes);
    return bytes.status == AtomicFile::ReadResult::Status::Read && bytes.bytes.size() == e.size &&
           Checksum(bytes.bytes) == e.checksum;
  };
  // Every entry is checked before any is returned, so one bad file refuses the whole set while
  // nothing has been renamed yet.
  for (const Entry& e : entries) {
    const std::string path = Join(folder, e.temporary);
    if (AtomicFile::KindAt(path) != AtomicFile::Kind::Missing) {
      if (!holds(path, e)) return refuse(e.temporary + " does not hold what the journal names");
    } else if (!holds(Join(folder, e.target), e)) {
      return refuse(e.temporary + " is gone and " + e.target + " does not hold what the journal names");
    }
  }
  return entries;
}

namespace {

// A file damaged a second time is kept beside the first copy, never over it.
std::string FreeName(const std::string& base) {
  std::string name = base;
  for (int n = 2; AtomicFile::KindAt(name) != AtomicFile::Kind::Missing; ++n) {
    if (n > 1000) throw std::runtime_error("too many kept copies beside " + base);
    name = base + "." + std::to_string(n);
  }
  return name;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SaveJournal::Apply(const std::string& folder,
                                                                    const std::vector<Entry>& entries,
                                                                    std::string_view keptSuffix) {
  std::vector<std::pair<std::string, std::string>> failed;
  for (const Entry& e : entries) {
    const std::string temporary = Join(folder, e.temporary);
    const std::string target = Join(folder, e.target);
    // An earlier run already moved this one into place; skipping it is what makes a second run
    // harmless.
    if (AtomicFile::KindAt(temporary) == AtomicFile::Kind::Missing) continue;
    try {
      // The old file must move aside first, or the next rename would replace it. If a crash falls
      // between the two renames, the target is missing on the next run, so this step is skipped
      // and the temporary still takes its place.
      if (e.keepOld && AtomicFile::KindAt(target) == AtomicFile::Kind::Regular)
        AtomicFile::Rename(target, FreeName(target + std::string(keptSuffix)));
      AtomicFile::Rename(temporary, target);
    } catch (const std::exception& error) {
      // A failure is recorded with its target and the loop goes on, so one blocked file does not
      // hold back the others.
      failed.emplace_back(e.target, error.what());
      try {
        AtomicFile::Remove(temporary);
      } catch (const std::exception&) {
        // Left for the leftover sweep of the next save.
      }
    }
  }
  // One flush covers all the renames above. Until it is done a power cut may undo them, and the
  // journal is then still needed to finish them.
  AtomicFile::SyncFolder(folder);
  return failed;
}

// The folder is not flushed after: a journal that a power cut brings back names files that are
// already in place, and finishing it again changes nothing.
void SaveJournal::Remove(const std::string& folder) { AtomicFile::Remove(PathIn(folder)); }

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
