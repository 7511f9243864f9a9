/*
 * Turns a request target into a file under a fixed root, with its content type and, where the
 * client accepts one, a compressed twin. Find decodes the path, rebuilds it segment by segment and
 * passes the result to Inside, which checks where it really lies on disk. A target that fails a
 * step gives nullopt, with no reason attached. Files are read on each call and nothing is cached.
 */
#include "sync/service/SiteFiles.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace longhaul::sync {

namespace fs = std::filesystem;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view ContentType(const fs::path& path) {
  const std::string ext = path.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json" || ext == ".webmanifest") return "application/json";
  if (ext == ".wasm") return "application/wasm";
  if (ext == ".png") return "image/png";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".woff2") return "font/woff2";
  if (ext == ".ttf") return "font/ttf";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

// Whether an Accept-Encoding header takes a coding: listed, and not with q=0.
bool Takes(std::string_view accept, std::string_view coding) {
  std::size_t start = 0;
  while (start < accept.size()) {
    // Without a further comma, find gives npos and min turns that into the end of the header.
    const std::size_t end = std::min(accept.find(',', start), accept.size());
    std::string_view item = accept.substr(start, end - start);
    start = end + 1;
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const std::size_t semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != coding) continue;
    if (semi == std::string_view::npos) return true;
    std::string_view params = item.substr(semi + 1);
    // The first entry naming the coding decides: "br;q=0, gzip" refuses br and takes gzip, and
    // "gzip;q=0.5" takes gzip because the 5 ends the run of zeros.
    const std::size_t q = params.find("q=");
    if (q == std::string_view::npos) return true;
    params = params.substr(q + 2);
    // "q=0", "q=0.0", "q=0.000": refused; anything else is some preference.
    bool zero = !params.empty() && params.front() == '0';
    for (std::size_t i = 1; zero && i < params.size() && params[i] != ' ' && params[i] != ';'; ++i)
      zero = params[i] == '.' || params[i] == '0';
    return !zero;
  }
  return false;
}

// The file itself when it is a regular file inside the root (no link leads out), else nullopt.
std::optional<fs::path> Inside(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  // Resolves symbolic links, so the prefix test below sees the real location. It fails for a path
  // that does not exist.
  const fs::path resolved = fs::canonical(file, ec);
  if (ec) return std::nullopt;
  // The added slash keeps a sibling out: with root /srv/site, the file /srv/site-old/a does not
  // match.
  const std::string inside = resolved.string(), prefix = root.string() + "/";
  if (inside.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (!fs::is_regular_file(resolved, ec) || ec || fs::file_size(resolved, ec) > SiteFiles::kMaxFileBytes || ec)
    return std::nullopt;
  return resolved;
}

std::optional<std::string> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string body(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (in.bad()) return std::nullopt;
  return body;
}

}  // namespace

// A root that is missing or no directory leaves root_ empty, and Find then answers nullopt for
// everything.
SiteFiles::SiteFiles(const fs::path& root) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(root, ec);
  if (!ec && fs::is_directory(canonical, ec)) root_ = canonical;
}

std::optional<SiteFiles::File> SiteFiles::Find(std::string_view target, std::string_view acceptEncoding) const {
  if (root_.empty() || target.empty() || target[0] != '/') return std::nullopt;
  target = target.substr(0, target.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // Both digits must be there: "%4" at the end is refused, while "%41" becomes "A".
      if (i + 2 >= target.size()) return std::nullopt;
      const int hi = HexDigit(target[i + 1]), lo = HexDigit(target[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      // An escaped separator would let one segment hold several.
      if (c == '/') return std::nullopt;
      i += 2;
    }
    if (c == '\0' || c == '\\') return std::nullopt;
    path += c;
  }
  // Segments are checked after decoding, so "%2e%2e" is refused just like "..". Empty ones are
  // skipped: "/a//b" gives a/b under the root.
  fs::path file = root_;
  std::size_t start = 1;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) file /= segment;
    start = end + 1;
  }
  // The path holds at least the leading slash, so back() is valid, and "/" alone leads to the
  // root's index.html. A directory named without its final slash is refused by Inside as no
  // regular file.
  if (path.back() == '/') file /= "index.html";

  // The plain file must be there and inside for its twin to be sent: a twin alone is no page.
  const std::optional<fs::path> plain = Inside(root_, file);
  if (!plain) return std::nullopt;
  File out;
  // Taken from the plain name, since a twin's .br or .gz suffix would hide the real type.
  out.contentType = std::string(ContentType(file));
  // Brotli is tried before gzip, whatever the client's q values prefer. A twin that is missing or
  // unreadable falls through to the next choice, and at last to the plain file.
  for (const auto& [coding, suffix] : {std::pair<std::string_view, std::string_view>{"br", ".br"}, {"gzip", ".gz"}}) {
    if (!Takes(acceptEncoding, coding)) continue;
    if (const std::optional<fs::path> twin = Inside(root_, fs::path(file.string() + std::string(suffix))))
      if (std::optional<std::string> body = Read(*twin)) {
        out.body = std::move(*body);
        out.contentEncoding = std::string(coding);
        return out;
      }
  }
  std::optional<std::string> body = Read(*plain);
  if (!body) return std::nullopt;
  out.body = std::move(*body);
  return out;
}

}  // namespace longhaul::sync
