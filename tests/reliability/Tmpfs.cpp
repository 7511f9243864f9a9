/*
 * Mounts a size-limited tmpfs over the temporary folder, or keeps the reason it could not, so
 * callers check mounted() first.
 */
#include "tests/reliability/Tmpfs.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace longhaul::testing {

Tmpfs::Tmpfs(const std::string& size) {
  if (::geteuid() != 0) {
    reason_ = "mounting a small tmpfs needs root";
    return;
  }
  if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
    reason_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

Tmpfs::~Tmpfs() {
  // Runs before folder_ is removed; MNT_DETACH lets it succeed with files still open.
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

}  // namespace longhaul::testing
