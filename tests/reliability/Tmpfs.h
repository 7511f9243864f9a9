#pragma once

#include <string>

#include "tests/support/SceneSession.h"

namespace longhaul::testing {

// A small file system of its own, mounted on a temporary folder when the test runs as root:
// a test can fill it without touching the machine's disk, and its writes never wait for one.
class Tmpfs {
 public:
  explicit Tmpfs(const std::string& size);  // "64k", "16m"
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }  // why it is not mounted
  const std::string& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace longhaul::testing
