/*
 * Packs the five save files into one line of text and unpacks such a line again. Encode builds a
 * container of magic bytes, a file count, each file with its name and length, and a CRC-32, then
 * writes it as base64 behind the prefix. Decode goes the other way and checks each layer before
 * opening the next, ending with every file going through SaveCodec. DecodeForImport adds the value
 * checks of ValueRanges. Both directions take names and order from StorageService::Slots, so a
 * change to the slots changes which texts are accepted.
 */
#include "game/persistence/SaveText.h"

#include <array>

#include "engine/SizeOptimised.h"
#include "game/core/StorageService.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/ValueRanges.h"
#include "game/persistence/SaveFolder.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'L', 'H', 'S', '1'};
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// CRC-32 worked bit by bit, without a table. The length is separate from the vector so that Decode
// can leave out the four checksum bytes at the end.
std::uint32_t Crc32(const SaveText::Bytes& bytes, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lowest byte first, as Reader::U32 expects: 0x01020304 is stored as 04 03 02 01.
void PutU32(SaveText::Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::string Base64(const SaveText::Bytes& in) {
  std::string out;
  // Rounds up to whole groups: 4 bytes take (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((in.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Missing bytes of the last group count as zero and show as padding: the single byte 0x4D
    // gives the indices 19 and 16, hence "TQ==".
    const std::uint32_t n = (std::uint32_t{in[i]} << 16) | (i + 1 < in.size() ? std::uint32_t{in[i + 1]} << 8 : 0) |
                            (i + 2 < in.size() ? std::uint32_t{in[i + 2]} : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Strict base64: white space must already be gone, and an empty text gives no bytes, which Decode
// then refuses as too short.
SaveText::Bytes FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) throw SaveTextError("the text is damaged: its length is cut short");
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  SaveText::Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      const bool last = i + 4 == text.size();
      // Padding counts only in the last group, as its final character or its final two. Any other
      // '=' falls through to value, which gives -1, and is refused.
      if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
        v[k] = 0;
        ++pad;
        continue;
      }
      v[k] = value(c);
      if (v[k] < 0 || pad > 0) throw SaveTextError("the text is damaged: it holds characters a save text never has");
    }
    const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                            (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // Each padding character stands for one byte less: two leave one byte of the group, one leaves
    // two.
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

// Reads the container front to back; every length is checked against what remains.
class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader, and end must not exceed their size.
  explicit Reader(const SaveText::Bytes& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  // The comma makes the bounds check run before the byte is read.
  std::uint32_t U8() { return Need(1), bytes_[pos_++]; }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[pos_++]} << (8 * i);
    return v;
  }
  SaveText::Bytes Take(std::size_t n) {
    Need(n);
    SaveText::Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return out;
  }
  bool AtEnd() const { return pos_ == end_; }

 private:
  void Need(std::size_t n) const {
    // Compared with what remains rather than as pos_ + n, which could wrap for a huge n. pos_
    // never passes end_, so the subtraction cannot wrap.
    if (n > end_ - pos_) throw SaveTextError("the text is damaged: it ends inside a file");
  }
  const SaveText::Bytes& bytes_;
  std::size_t end_;
  std::size_t pos_ = 0;
};

}  // namespace

SaveText::Files SaveText::FilesOf(const std::vector<std::shared_ptr<model::Record>>& records) {
  Files files;
  // Every pointer must be set, as each is dereferenced here.
  for (const auto& record : records) files.push_back(SaveCodec::Encode(*record));
  return files;
}

std::string SaveText::Encode(const Files& files) {
  const auto& slots = StorageService::Slots();
  // A wrong count is the caller's mistake, not a damaged text, hence not a SaveTextError.
  if (files.size() != slots.size()) throw std::invalid_argument("a save text holds exactly the five files");
  Bytes out(kMagic.begin(), kMagic.end());
  out.push_back(static_cast<std::uint8_t>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string_view name = slots[i].recordName;
    // The length has a single byte, so a record name may be at most 255 characters.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    PutU32(out, static_cast<std::uint32_t>(files[i].size()));
    out.insert(out.end(), files[i].begin(), files[i].end());
  }
  // The checksum is computed before its own bytes are appended and covers all that precedes them,
  // the magic included.
  PutU32(out, Crc32(out, out.size()));
  return std::string(kPrefix) + Base64(out);
}

SaveText::Decoded SaveText::Decode(std::string_view text) {
  // Five files of at most the decoder's bound each, and their names.
  constexpr std::size_t kMaxTextBytes = (SaveFolder::kMaxFileBytes * 5 + 1024) / 3 * 4;
  // Editors put a byte-order mark in front, and mail and editors wrap long lines; neither is
  // part of the save, and the checksum still catches anything that is.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // A rough limit before copying, twice the real one to leave room for white space; the exact
  // limit is applied once that is removed.
  if (text.size() > 2 * kMaxTextBytes) throw SaveTextError("the text is damaged: it is far longer than any save");
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') compact += c;
  if (std::string_view(compact).substr(0, kPrefix.size()) != kPrefix)
    throw SaveTextError("this is not a Long Haul save text: it does not start with \"" + std::string(kPrefix) + "\"");
  if (compact.size() > kMaxTextBytes) throw SaveTextError("the text is damaged: it is far longer than any save");
  const Bytes bytes = FromBase64(std::string_view(compact).substr(kPrefix.size()));
  // The least is 4 magic bytes, 1 count and 4 checksum bytes, so the subtraction below cannot
  // wrap.
  if (bytes.size() < kMagic.size() + 1 + 4 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
    throw SaveTextError("the text is damaged: its container is not a save");
  const std::size_t body = bytes.size() - 4;
  // This reader spans the whole container just to reach the checksum behind the body.
  Reader tail(bytes, bytes.size());
  tail.Take(body);
  if (tail.U32() != Crc32(bytes, body)) throw SaveTextError("the text is damaged: its checksum does not match");

  // Ends at the body, so no length inside the container can reach into the checksum.
  Reader in(bytes, body);
  in.Take(kMagic.size());
  const auto& slots = StorageService::Slots();
  if (in.U8() != slots.size()) throw SaveTextError("the text is damaged: it does not hold five files");
  Decoded out;
  for (const StorageService::Slot& slot : slots) {
    const std::uint32_t nameLength = in.U8();
    const Bytes name = in.Take(nameLength);
    if (std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) != slot.recordName)
      throw SaveTextError("the text is damaged: the files are not the five records in order");
    const std::uint32_t size = in.U32();
    // Checked before Take copies the bytes.
    if (size > SaveFolder::kMaxFileBytes) throw SaveTextError("the file of " + std::string(slot.recordName) + " is too large");
    Bytes file = in.Take(size);
    SaveCodec::Decoded decoded = SaveCodec::Decode(file, *slot.schema);
    // A stream may decode without holding a record; the reason can then be empty, so one is
    // supplied.
    if (decoded.status != SaveCodec::Decoded::Status::Record)
      throw SaveTextError("the file of " + std::string(slot.recordName) + " does not decode: " +
                          (decoded.reason.empty() ? "it holds no record" : decoded.reason));
    // The original bytes are kept rather than encoded again, and files and records stay matched by
    // index.
    out.files.push_back(std::move(file));
    out.records.push_back(std::move(decoded.record));
  }
  // A matching checksum does not rule out extra bytes after the last file, so they are refused
  // here.
  if (!in.AtEnd()) throw SaveTextError("the text is damaged: it holds more than the five files");
  return out;
}

SaveText::Decoded SaveText::DecodeForImport(std::string_view text) {
  Decoded decoded = Decode(text);
  const auto& slots = StorageService::Slots();
  // Decode adds one record per slot in slot order, so the same index names the slot.
  for (std::size_t i = 0; i < decoded.records.size(); ++i) {
    // A NaN is only repaired, as at load; the rest would stay broken once loaded.
    for (const ValueRanges::OutOfRange& bad : ValueRanges::Find(*decoded.records[i]))
      if (!bad.notANumber)
        throw SaveTextError("the file of " + std::string(slots[i].recordName) + " holds a value no game reaches: " +
                            ValueRanges::Describe(*decoded.records[i], bad));
  }
  return decoded;
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
