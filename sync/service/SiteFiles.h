#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace longhaul::sync {

// The built web site, served beside the API so the page and the service share an origin. Only
// regular files inside the folder are served: a path with "..", an escaped slash or a NUL, or
// one that a symbolic link leads out of the folder, is not found.
class SiteFiles {
 public:
  // A folder that is not there serves nothing.
  explicit SiteFiles(const std::filesystem::path& root);

  bool Serving() const { return !root_.empty(); }

  struct File {
    std::string body;
    std::string contentType;
    std::string contentEncoding;  // "br" or "gzip" when a precompressed twin was sent, else empty
  };
  // The file for a request target ("/", "/index.html?v=2"); nullopt when there is none. With an
  // Accept-Encoding that takes it, the twin the site was built with (FILE.br, FILE.gz) is sent
  // in its place, so a first visit through the service is as light as through any static host.
  std::optional<File> Find(std::string_view target, std::string_view acceptEncoding = {}) const;

  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

 private:
  std::filesystem::path root_;  // canonical
};

}  // namespace longhaul::sync
