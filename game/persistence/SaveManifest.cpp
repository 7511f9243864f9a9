/*
 * Turns the list of files one save wrote into a short line-based text and back, and tells whether
 * a file's bytes still match that list. Put records a length and digest for each file, Encode
 * writes them out and closes with a digest of all the text above it, and Decode checks that digest
 * before it reads any field. The line order is fixed: first line, generation, stamp, files,
 * checksum. Mismatch finds its entry by name through Find, so names must stay unique.
 */
#include "game/persistence/SaveManifest.h"

#include <charconv>

#include "engine/SizeOptimised.h"
#include "game/persistence/Sha256.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

constexpr std::string_view kFirstLine = "longhaul save manifest 1";
constexpr std::size_t kMaxFiles = 64;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Accepts the text only when the number uses all of it: "12x" stops at the x and is refused, as is
// a value too large for T.
template <class T>
bool Number(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Capitals are refused because digests are compared as text with the lower-case output of HexOf.
bool IsHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A file name of the save folder: no separators, nothing that leaves the folder.
bool IsPlainName(std::string_view name) {
  // Spaces are refused too, since Decode splits a file line at its spaces.
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

const SaveManifest::File* SaveManifest::Find(std::string_view name) const {
  for (const File& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

void SaveManifest::Put(std::string_view name, std::span<const std::uint8_t> bytes) {
  File entry{std::string(name), bytes.size(), Sha256::HexOf(bytes)};
  for (File& f : files)
    if (f.name == name) {
      // Replaced in place, so the entry keeps its position and no name appears twice, which Decode
      // would refuse.
      f = std::move(entry);
      return;
    }
  files.push_back(std::move(entry));
}

std::string SaveManifest::Mismatch(std::string_view name, std::span<const std::uint8_t> bytes) const {
  const File* f = Find(name);
  if (!f) return {};
  // Comparing lengths first spares hashing a file of the wrong size and gives a more telling
  // reason.
  if (bytes.size() != f->size)
    return "it has " + std::to_string(bytes.size()) + " bytes where the last save wrote " + std::to_string(f->size) +
           ", so it was changed from outside the game";
  if (Sha256::HexOf(bytes) != f->sha256)
    return "its bytes are not the ones the last save wrote (SHA-256 differs), so it was changed from outside the game";
  return {};
}

std::string SaveManifest::Encode() const {
  std::string text = std::string(kFirstLine) + "\n";
  text += "generation " + std::to_string(version.generation) + "\n";
  // Whole milliseconds: the stamp only orders copies, and an integer reads back exactly.
  text += "stamp " + std::to_string(static_cast<long long>(version.stampMs)) + "\n";
  for (const File& f : files) text += "file " + f.name + " " + std::to_string(f.size) + " " + f.sha256 + "\n";
  // The digest is computed before this line is appended, so it covers everything up to and
  // including the previous newline.
  text += "sha256 " + Sha256::HexOf(BytesOf(text)) + "\n";
  return text;
}

std::optional<SaveManifest> SaveManifest::Decode(std::span<const std::uint8_t> bytes, std::string* reason) {
  const auto refuse = [&](std::string why) -> std::optional<SaveManifest> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  // Bounds the work before splitting and hashing. The largest list fits easily: 64 file lines of
  // at most 220 bytes, with a 20-digit size, make 14,080.
  if (bytes.size() > 64 * 1024) return refuse("the manifest is too large to be one");
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = text.find('\n', i);
    // Encode ends every line with a newline, so a missing one means the text was cut.
    if (end == std::string_view::npos) return refuse("the manifest ends inside a line");
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  // Four lines are the least: first line, generation, stamp and checksum, with no files. The
  // subtraction of 4 below relies on this.
  if (lines.size() < 4 || lines.front() != kFirstLine) return refuse("the manifest does not start as one");
  const std::string_view last = lines.back();
  if (last.substr(0, 7) != "sha256 " || !IsHexDigest(last.substr(7))) return refuse("the manifest has no checksum line");
  // Drops the last line and its newline, 72 bytes in all, leaving exactly the text Encode hashed.
  if (Sha256::HexOf(BytesOf(text.substr(0, text.size() - last.size() - 1))) != last.substr(7))
    return refuse("the manifest's checksum does not match");

  SaveManifest manifest;
  long long stamp = 0;
  if (lines[1].substr(0, 11) != "generation " || !Number(lines[1].substr(11), manifest.version.generation))
    return refuse("the manifest's generation line is malformed");
  if (lines[2].substr(0, 6) != "stamp " || !Number(lines[2].substr(6), stamp))
    return refuse("the manifest's stamp line is malformed");
  manifest.version.stampMs = static_cast<double>(stamp);
  if (lines.size() - 4 > kMaxFiles) return refuse("the manifest names too many files");
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // In "file a.dat 12 <digest>" the spaces fall at a = 4, b = 10 and c = 13. With no second
    // space, b + 1 wraps to 0 and c is searched from the front, so b must be tested as well as c.
    const std::size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
    File f;
    // The tests for missing spaces come before the substr calls that depend on those positions.
    if (line.substr(0, 5) != "file " || b == std::string_view::npos || c == std::string_view::npos ||
        line.find(' ', c + 1) != std::string_view::npos || !IsPlainName(line.substr(a + 1, b - a - 1)) ||
        !Number(line.substr(b + 1, c - b - 1), f.size) || !IsHexDigest(line.substr(c + 1)))
      return refuse("line " + std::to_string(i + 1) + " of the manifest is malformed");
    f.name = std::string(line.substr(a + 1, b - a - 1));
    f.sha256 = std::string(line.substr(c + 1));
    if (manifest.Find(f.name)) return refuse("the manifest names " + f.name + " twice");
    manifest.files.push_back(std::move(f));
  }
  return manifest;
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
