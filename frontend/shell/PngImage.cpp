/*
 * Encodes and decodes PNG pictures in memory, with zlib doing the compression. Write puts a zero
 * filter byte before each row, packs the rows into a single IDAT chunk and hands the finished
 * bytes to AtomicFile. Read goes the other way: it collects the chunks, inflates them, undoes the
 * row filters and widens RGB to RGBA. Both report failure through the error text, and Read checks
 * sizes before it allocates or indexes by them.
 */
#include "frontend/shell/PngImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "engine/SizeOptimised.h"
#include "game/persistence/AtomicFile.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend {

namespace {

// PNG numbers are big-endian, highest byte first: 0x01020304 is stored as 01 02 03 04.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The caller must have four readable bytes at p. Each byte is widened before the shift, as a plain
// int would overflow for a first byte of 128 or more.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The length counts the data alone, while the checksum covers the four type letters and the data;
// hence start is taken after the length. An empty chunk takes 12 bytes.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Picks the neighbour closest to a + b - c; ties go to a, then b, and that order must match the
// encoder's. For a=10, b=20, c=15 the estimate is 15, the distances are 5, 5 and 0, and c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// Outside the picture gives a transparent pixel. Inside, width 10 and (3, 2) give byte (2 * 10 +
// 3) * 4 = 92.
RgbaImage::Pixel RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

bool PngImage::Write(const std::string& path, const RgbaImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "the picture has no pixels";
    return false;
  }
  std::vector<std::uint8_t> raw;
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // Filter type 0 means the row's bytes are stored as they are.
    raw.push_back(0);
    const auto* src = image.pixels.data() + row * static_cast<std::size_t>(y);
    raw.insert(raw.end(), src, src + row);
  }
  // compressBound gives the worst-case size. compress2 then replaces it with the real one, to
  // which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    error = "cannot compress the picture";
    return false;
  }
  packed.resize(size);
  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(image.width));
  Put32(header, static_cast<std::uint32_t>(image.height));
  // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  // As the save files are written: never through a link planted at the name.
  try {
    services::AtomicFile::Write(path, out);
  } catch (const std::runtime_error& e) {
    error = "cannot write " + path + ": " + e.what();
    return false;
  }
  return true;
}

std::optional<RgbaImage> PngImage::Read(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves data empty and ends here too.
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) {
    error = path + " is not a PNG file";
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> packed;
  // Twelve bytes are the length, type and checksum around a chunk's data. The condition also keeps
  // the subtraction below from wrapping under zero.
  for (std::size_t at = 8; at + 12 <= data.size();) {
    const std::uint32_t length = Get32(&data[at]);
    if (length > data.size() - at - 12) break;
    const std::string type(reinterpret_cast<const char*>(&data[at + 4]), 4);
    const std::uint8_t* body = &data[at + 8];
    if (type == "IHDR" && length >= 13) {
      // A size with its top bit set turns negative here and is refused after the loop.
      width = static_cast<int>(Get32(body));
      height = static_cast<int>(Get32(body + 4));
      if (body[8] != 8 || body[12] != 0 || (body[9] != 6 && body[9] != 2)) {
        error = path + ": only 8-bit RGB or RGBA pictures without interlacing are read";
        return std::nullopt;
      }
      channels = body[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The picture data may be split over several IDAT chunks, which together form one zlib
      // stream.
      packed.insert(packed.end(), body, body + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // channels is still 0 when no header was found. The side limit bounds the memory: 16384 * 16384
  // * 4 bytes is 1 GiB for the pixels.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || channels == 0) {
    error = path + " has no usable header";
    return std::nullopt;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(height));
  uLongf size = static_cast<uLongf>(raw.size());
  // Data that inflates to too much fails in uncompress; too little shows in size. Past this point
  // raw holds exactly height rows of stride + 1 bytes.
  if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size()) {
    error = path + " has damaged picture data";
    return std::nullopt;
  }
  RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
  // The row above the first one counts as zeros.
  std::vector<std::uint8_t> previous(stride, 0), current(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[static_cast<std::size_t>(y) * (stride + 1)];
    const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      // a is the same channel of the pixel to the left, b the byte above, c the one above and to
      // the left; beyond the left edge they are 0.
      const int a = i >= static_cast<std::size_t>(channels) ? current[i - static_cast<std::size_t>(channels)] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels) ? previous[i - static_cast<std::size_t>(channels)] : 0;
      int v = line[i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: error = path + " uses an unknown row filter"; return std::nullopt;
      }
      // Filters work modulo 256: 250 + 10 = 260 is stored as 4.
      current[i] = static_cast<std::uint8_t>(v);
    }
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
      const std::uint8_t* src = &current[static_cast<std::size_t>(x) * static_cast<std::size_t>(channels)];
      px[0] = src[0];
      px[1] = src[1];
      px[2] = src[2];
      px[3] = channels == 4 ? src[3] : 255;
    }
    // The next row filters against these decoded bytes, before any widening to RGBA. The old
    // buffer is overwritten in full.
    previous.swap(current);
  }
  return image;
}

}  // namespace longhaul::frontend

LONGHAUL_SIZE_OPTIMISED_END
